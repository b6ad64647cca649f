/*
 * Writes output to a temporary file and moves it to its destination once its data is flushed, so
 * an unfinished file does not appear under the final name. A create call comes first, then the
 * writes, then one commit: commit replaces an existing file, while commitAsNew refuses to. Without
 * a successful commit the destructor removes the temporary. Standard output, and a device or pipe
 * opened with WRITE_INTO, receive the bytes directly (inPlace_), so what was written there cannot
 * be taken back.
 */
#include "files/atomic_output_file.h"

#include <cerrno>

#include <unistd.h>

#include "platform/temporary_file_registry.h"

namespace {

std::string writeFailure(const std::string& destination, int failure) {
  if (failure == EPIPE) return destination + ": writing failed (nothing reads from it any more)";
  return destination + ": writing failed (disk full?)";
}

}  // namespace

// Runs after a successful commit too, where committed_ prevents the removal. Output written in
// place has no temporary path to remove.
AtomicOutputFile::~AtomicOutputFile() {
  file_.close();
  if (!temporaryPath_.empty() && !committed_) removeFile(temporaryPath_);
  forgetTemporary();
}

// -1 stands for no registration; the destructor passes it on again after a commit has already
// forgotten the file.
void AtomicOutputFile::forgetTemporary() {
  platform::forgetTemporaryFile(registration_);
  registration_ = -1;
}

bool AtomicOutputFile::create(const std::string& destination, std::string& error, Special special) {
  destination_ = destination;
  target_ = resolvedPath(destination);
  if (special == Special::WRITE_INTO && pathKind(target_) == PathKind::OTHER) {
    int failure = 0;
    file_ = File::openInPlaceForWriting(target_, failure);
    if (!file_.isOpen()) {
      // Opening a pipe for writing without waiting fails with ENXIO while no process has it open
      // for reading.
      error = destination + (failure == ENXIO ? ": a pipe with no reader (start the program that reads it first)"
                                              : ": cannot be written");
      return false;
    }
    inPlace_ = true;
    return true;
  }
  // Created beside the target because a rename cannot cross from one file system to another.
  file_ = File::createTemporaryBeside(target_, temporaryPath_);
  if (!file_.isOpen()) {
    error = destination + ": cannot create a file in that folder";
    return false;
  }
  registration_ = platform::registerTemporaryFile(temporaryPath_);
  return true;
}

bool AtomicOutputFile::createOnStandardOutput(std::string& error) {
  destination_ = "standard output";
  if (::isatty(STDOUT_FILENO)) {
    error = "standard output is a terminal; send it to a file or a pipe";
    return false;
  }
  // A duplicate, so that closing file_ leaves the process's own standard output open.
  file_ = File::duplicate(STDOUT_FILENO);
  if (!file_.isOpen()) {
    error = "standard output is closed";
    return false;
  }
  inPlace_ = true;
  return true;
}

void AtomicOutputFile::closeFile() { file_.close(); }

bool AtomicOutputFile::writeAll(const void* data, size_t size, std::string& error) {
  if (!file_.writeAll(data, size)) {
    // errno is read right after the failed write, before another call can change it.
    error = writeFailure(destination_, errno);
    return false;
  }
  return true;
}

// The order matters: the data is flushed before the move, and a failed flush leaves the
// destination as it was.
bool AtomicOutputFile::commit(std::string& error) { return finishWriting(error) && putInPlace(error); }

bool AtomicOutputFile::commitAsNew(bool& existed, std::string& error) {
  existed = false;
  if (inPlace_) {
    // A device or a pipe is never a new file.
    existed = true;
    error = destination_ + ": a file of that name exists";
    return false;
  }
  if (!finishWriting(error)) return false;
  switch (moveFileIfAbsent(temporaryPath_, target_)) {
    case MoveOutcome::MOVED:
      syncFolderOf(target_);
      committed_ = true;
      forgetTemporary();
      return true;
    case MoveOutcome::EXISTS:
      // committed_ stays unset, so the destructor removes the temporary and the existing file is
      // kept.
      existed = true;
      error = destination_ + ": a file of that name exists";
      return false;
    case MoveOutcome::FAILED:
      break;
  }
  error = destination_ + ": cannot put the new file in place";
  return false;
}

bool AtomicOutputFile::finishWriting(std::string& error) {
  if (inPlace_) {
    // Pipes and most devices cannot be synced; what counts is that the
    // writes went through.
    if (!file_.close()) {
      error = writeFailure(destination_, errno);
      return false;
    }
    return true;
  }
  if (file_.isOpen()) {
    bool ok = file_.sync();
    // close stands before ok so that it runs even after a failed sync; either failure fails the
    // commit.
    ok = file_.close() && ok;
    if (!ok) {
      error = destination_ + ": writing failed (disk full?)";
      return false;
    }
  } else {
    // After closeFile the data may still be in the system's cache, so the file is opened again
    // just to sync it before the move.
    File reopened = File::openRead(temporaryPath_);
    if (!reopened.isOpen() || !reopened.sync()) {
      error = destination_ + ": cannot flush the file to disk";
      return false;
    }
  }
  return true;
}

bool AtomicOutputFile::putInPlace(std::string& error) {
  if (inPlace_) {
    committed_ = true;
    return true;
  }
  // A device or a pipe that appeared meanwhile, or one left alone.
  if (pathKind(target_) == PathKind::OTHER) {
    error = destination_ + ": is a device or a pipe, not a file; left as it is";
    return false;
  }
  if (!replaceFile(temporaryPath_, target_)) {
    error = destination_ + ": cannot put the new file in place";
    return false;
  }
  committed_ = true;
  forgetTemporary();
  // The new name is an entry in the folder, so the folder is synced as well for the move to
  // survive a power cut.
  syncFolderOf(target_);
  return true;
}
