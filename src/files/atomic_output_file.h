#pragma once
#include <cstddef>
#include <string>

#include "files/file.h"

// A file written under a temporary name beside its destination and put in
// its place only when commit() says it is complete, so a failed or
// interrupted write never destroys what the destination held. A destination
// that is a symbolic link stays one: the file it points to is replaced.
// The temporary file is known to the signal handlers (platform/
// termination_signals.h) until it is put in place or removed.
//
// A destination that exists and is not a regular file (a device such as
// /dev/null, a named pipe) is never replaced: by default it is written into
// directly, there is no temporary file, and commit only finishes the writes.
class AtomicOutputFile {
 public:
  // What an existing destination that is a device or a pipe gets.
  enum class Special {
    WRITE_INTO,   // the bytes go into it
    LEAVE_ALONE,  // it stays as it is: putting the file in place fails, and
                  // commitAsNew finds the name taken
  };

  AtomicOutputFile() = default;
  virtual ~AtomicOutputFile();  // removes the temporary file unless committed
  AtomicOutputFile(const AtomicOutputFile&) = delete;
  AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

  // Creates the temporary file, or opens the device or pipe. false and error
  // set when it cannot be made (a pipe nobody reads included).
  bool create(const std::string& destination, std::string& error, Special special = Special::WRITE_INTO);
  // Standard output as the destination, written into directly; refused when
  // it is a terminal.
  bool createOnStandardOutput(std::string& error);
  // The destination name that means standard output (a pipe, say).
  static constexpr char STANDARD_OUTPUT_NAME[] = "-";
  // createOnStandardOutput for STANDARD_OUTPUT_NAME, create for any other name.
  bool createOrStandardOutput(const std::string& destination, std::string& error) {
    return destination == STANDARD_OUTPUT_NAME ? createOnStandardOutput(error) : create(destination, error);
  }
  // Whether the bytes go straight into the destination (a device, a pipe,
  // standard output): temporaryPath() is then empty.
  bool inPlace() const { return inPlace_; }
  const std::string& temporaryPath() const { return temporaryPath_; }
  const std::string& destination() const { return destination_; }
  // For writers that reopen the temporary path themselves.
  void closeFile();
  // For writers that write through the descriptor themselves (in place).
  int descriptor() const { return file_.descriptor(); }

  // Writes all bytes; false and error on a failed write.
  bool writeAll(const void* data, size_t size, std::string& error);
  // Flushes to the device and puts the file in the destination's place:
  // finishWriting, then putInPlace.
  bool commit(std::string& error);
  // The written file synced to the device and closed; false when the system
  // reports a failed write.
  bool finishWriting(std::string& error);
  // The finished file in the destination's place, in one step.
  bool putInPlace(std::string& error);
  // commit, but only where nothing is: existed is set, and nothing changes,
  // when the destination is taken (by anyone, up to the last moment).
  bool commitAsNew(bool& existed, std::string& error);

 private:
  void forgetTemporary();

  std::string destination_;
  std::string target_;  // the destination with its links followed
  std::string temporaryPath_;
  File file_;
  int registration_ = -1;  // the temporary file's slot for the signal handlers
  bool inPlace_ = false;
  bool committed_ = false;
};
