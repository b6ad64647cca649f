#pragma once
#include <cstddef>
#include <string>

#include "files/file.h"

// A file written under a temporary name beside its destination and put in
// its place only when commit() says it is complete, so a failed or
// interrupted write never destroys what the destination held. A destination
// that is a symbolic link stays one: the file it points to is replaced.
class AtomicOutputFile {
 public:
  AtomicOutputFile() = default;
  virtual ~AtomicOutputFile();  // removes the temporary file unless committed
  AtomicOutputFile(const AtomicOutputFile&) = delete;
  AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

  // Creates the temporary file. false and error set when it cannot be made.
  bool create(const std::string& destination, std::string& error);
  const std::string& temporaryPath() const { return temporaryPath_; }
  const std::string& destination() const { return destination_; }
  // For writers that reopen the temporary path themselves.
  void closeFile();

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
  std::string destination_;
  std::string target_;  // the destination with its links followed
  std::string temporaryPath_;
  File file_;
  bool committed_ = false;
};
