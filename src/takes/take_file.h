#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "takes/take.h"

// The take file: text, one item per line (README.md, "Take files").
constexpr std::string_view TAKE_MAGIC_LINE = "velvamix-take 1";
// What a reader takes at most; beyond that a file is refused, not read.
constexpr size_t TAKE_MAX_LINE_BYTES = 16384;
constexpr size_t TAKE_MAX_EVENTS = 20'000'000;
constexpr size_t TAKE_MAX_FILE_BYTES = 512u << 20;
// A beat's anchor is a moment of the program clock (whole ms in 32 bits)
// and lies well inside this; the bound keeps the beat grid's arithmetic
// far from overflowing.
constexpr int64_t TAKE_MAX_ANCHOR_US = int64_t{1} << 52;
// A device buffering more than this is no sound to line up with pictures.
constexpr int64_t TAKE_MAX_SOUND_LATENCY_US = 10'000'000;

std::string writeTakeText(const Take& take);

// Reads a whole take file's text. false and error "line L: what" on the first
// malformed line (or a whole-file problem without a line number); take is
// then left empty.
bool parseTakeText(std::string_view text, Take& take, std::string& error);

// The same from a file; error also when it cannot be read or is too large.
// A sound file named relative to the take file is given its whole path.
bool readTakeFile(const std::string& path, Take& take, std::string& error);
// A sound file in the take file's folder is named by its file name alone.
// Writes the take only where no file is: existed is set, and nothing is
// written, when path is taken (also by a file made while this one was written).
bool writeNewTakeFile(const std::string& path, const Take& take, bool& existed, std::string& error);
