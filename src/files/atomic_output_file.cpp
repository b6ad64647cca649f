#include "files/atomic_output_file.h"

AtomicOutputFile::~AtomicOutputFile() {
  file_.close();
  if (!temporaryPath_.empty() && !committed_) removeFile(temporaryPath_);
}

bool AtomicOutputFile::create(const std::string& destination, std::string& error) {
  destination_ = destination;
  target_ = resolvedPath(destination);
  file_ = File::createTemporaryBeside(target_, temporaryPath_);
  if (!file_.isOpen()) {
    error = destination + ": cannot create a file in that folder";
    return false;
  }
  return true;
}

void AtomicOutputFile::closeFile() { file_.close(); }

bool AtomicOutputFile::writeAll(const void* data, size_t size, std::string& error) {
  if (!file_.writeAll(data, size)) {
    error = destination_ + ": writing failed (disk full?)";
    return false;
  }
  return true;
}

bool AtomicOutputFile::commit(std::string& error) { return finishWriting(error) && putInPlace(error); }

bool AtomicOutputFile::commitAsNew(bool& existed, std::string& error) {
  existed = false;
  if (!finishWriting(error)) return false;
  switch (moveFileIfAbsent(temporaryPath_, target_)) {
    case MoveOutcome::MOVED:
      syncFolderOf(target_);
      committed_ = true;
      return true;
    case MoveOutcome::EXISTS:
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
  if (file_.isOpen()) {
    bool ok = file_.sync();
    ok = file_.close() && ok;
    if (!ok) {
      error = destination_ + ": writing failed (disk full?)";
      return false;
    }
  } else {
    File reopened = File::openRead(temporaryPath_);
    if (!reopened.isOpen() || !reopened.sync()) {
      error = destination_ + ": cannot flush the file to disk";
      return false;
    }
  }
  return true;
}

bool AtomicOutputFile::putInPlace(std::string& error) {
  if (!replaceFile(temporaryPath_, target_)) {
    error = destination_ + ": cannot put the new file in place";
    return false;
  }
  syncFolderOf(target_);
  committed_ = true;
  return true;
}
