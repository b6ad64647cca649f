#pragma once
#include <string>

#include "platform/translation.h"

namespace platform {

// What a path names, for everything that opens a file the user named for
// reading. Only regular files are opened: a named pipe blocks open() until a
// writer comes, and a device or socket is no file of ours.
enum class FileKind {
  NONE,              // nothing there, or it cannot be looked at
  REGULAR,
  FOLDER,
  NAMED_PIPE,
  CHARACTER_DEVICE,
  BLOCK_DEVICE,
  SOCKET,
  OTHER,
};

// Looks at path without opening it, following symbolic links.
FileKind fileKindOf(const std::string& path);

// What the kind is, in English: "a named pipe", "a folder", "a character
// device", "a block device", "a socket", "a special file"; "a regular file"
// and "nothing" for the other two.
const char* fileKindName(FileKind kind);
// The same for the editor, in its source language (a kind that is no
// regular file; the others have no text of their own).
Text fileKindText(FileKind kind);

// True for what exists and is no regular file: it is refused with
// notRegularFileReason, whatever the caller would say about a missing file.
bool isNonRegularFile(FileKind kind);
// "not a regular file: a named pipe", the one reason every reader gives.
std::string notRegularFileReason(FileKind kind);

// A descriptor for reading path (close-on-exec), or -1: when path is no
// regular file (kind says what it is) or cannot be opened (kind NONE or
// REGULAR). Looks first, opens without waiting, and checks the opened
// descriptor, so a pipe put in the file's place meanwhile is refused too.
int openRegularFileForReading(const std::string& path, FileKind* kind = nullptr);

}  // namespace platform
