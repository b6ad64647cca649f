#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Text taken from files and file names, made safe to put in a message: on a
// terminal, in a message box or in a log line it shows as one line and can
// neither move the cursor nor drop what follows it.

// The longest token a message repeats, in characters; a longer one is cut
// and ends in "…".
constexpr size_t PRINTED_TOKEN_CHARACTERS = 80;

// A piece of a file (a word of a line, a key name) as a message repeats it:
// control bytes, DEL, NUL and bytes that are not UTF-8 as \xNN, valid UTF-8
// (Japanese, accents) kept, cut after PRINTED_TOKEN_CHARACTERS characters.
std::string printableToken(std::string_view token);
// The same in double quotes, as messages quote what a file said.
std::string quotedToken(std::string_view token);

// A path on one line, whole: "\" as \\, line breaks as \n and \r (as the take
// file writes them), other control bytes and bytes that are not UTF-8 as \xNN.
std::string printablePath(std::string_view path);

// How escapedOnOneLine writes the bytes a line cannot hold as they are.
enum class LineEscapes {
  // For a take file's reader: also "#" (a comment) and blanks at either end
  // (trimmed) get a backslash; every other byte stays as it is.
  TAKE_FILE,
  // For a message: as printablePath.
  PRINTED,
};

// "\", line breaks and what the style names, escaped with a backslash.
std::string escapedOnOneLine(std::string_view text, LineEscapes escapes);
