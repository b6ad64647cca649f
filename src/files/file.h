#pragma once
#include <cstddef>
#include <string>

// Plain files by path; paths are the file system's own bytes. An open File
// is closed with the object. Nothing here retries or reports beyond its result.
class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // An existing regular file for reading; not open when it cannot be opened
  // or is not a regular file (a folder, a device, a pipe). Never waits in
  // the open, also when the path names a pipe.
  static File openRead(const std::string& path);
  // The same, with the reason for the user when not open: "not a regular
  // file: a named pipe" and the like, or "cannot be read".
  static File openRead(const std::string& path, std::string& reason);
  // A new file for writing; not open when the path exists already or the file
  // cannot be created. Never touches an existing file.
  static File createNew(const std::string& path);
  // A new file with a name of its own in the folder of path, for writing; its
  // name goes to tempPath and is one isTemporaryName knows. Permissions those
  // of the file at path, or of a new file when there is none.
  static File createTemporaryBeside(const std::string& path, std::string& tempPath);
  // An existing file that is not a regular one (a device, a pipe), opened for
  // writing in place. A pipe that nobody reads is not waited for: not open,
  // and failure is ENXIO; otherwise failure is the system's errno.
  static File openInPlaceForWriting(const std::string& path, int& failure);
  // A descriptor of this process's own (standard output), duplicated.
  static File duplicate(int descriptor);

  bool isOpen() const { return fd_ >= 0; }
  // For libraries that write through the descriptor themselves; still owned.
  int descriptor() const { return fd_; }

  // Up to count bytes; fewer only at the end of the file, 0 at its end or on
  // an error.
  size_t read(void* out, size_t count);
  // All count bytes, or false (a full disk, a file too large, an I/O error).
  bool writeAll(const void* data, size_t count);
  // The data on the storage device, or false.
  bool sync();
  // Closes; false when the system reports an error of the last writes.
  bool close();

 private:
  explicit File(int fd) : fd_(fd) {}
  int fd_ = -1;
};

bool fileExists(const std::string& path);
enum class PathKind { NOTHING, REGULAR, FOLDER, OTHER };
// What path names with its links followed; OTHER is a device, a pipe or a
// socket.
PathKind pathKind(const std::string& path);
// Whether a file name is one createTemporaryBeside gives.
bool isTemporaryName(const std::string& name);
// The absolute path of what path names, with every symbolic link followed,
// so a file put in its place replaces the link's target and the link stays;
// path itself when it names nothing (a dangling link included).
std::string resolvedPath(const std::string& path);
// Removes a file (not a folder); true when it is gone.
bool removeFile(const std::string& path);
// Replaces to (if it exists) by from in one step; both in one file system.
bool replaceFile(const std::string& from, const std::string& to);
enum class MoveOutcome { MOVED, EXISTS, FAILED };
// Moves from to to in one step unless something is already there: then
// EXISTS and neither changes, also when another program makes to meanwhile.
MoveOutcome moveFileIfAbsent(const std::string& from, const std::string& to);
// Flushes the folder holding path, so that a rename in it survives a crash.
bool syncFolderOf(const std::string& path);

