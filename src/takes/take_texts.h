/*
 * Builds the wording of the take reader's errors and does no checking itself. Fixed messages are
 * string_view constants, and those with values in them are functions returning a new string. Text
 * from the file goes through quoted, and atLine puts the line number in front of a finished
 * message. Several limits are spelled out in the wording, so they must be changed by hand along
 * with the constants they describe.
 */
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/printable_text.h"

// What the take reader tells the user, in one place.
namespace take_texts {

// A fixed text as a message to hand on.
inline std::string asString(std::string_view text) { return std::string(text); }
// What a file said, quoted as a message can show it.
inline std::string quoted(std::string_view text) { return quotedToken(text); }

// Take files, each after "line L: ".
inline std::string lineTooLong(size_t bytes) { return "longer than " + std::to_string(bytes) + " bytes"; }
// The caller passes the expected first line, so the wording follows TAKE_MAGIC_LINE when that is
// what it hands in.
inline std::string notATake(std::string_view magic) {
  return "not a take file (the first line must be " + quoted(magic) + ")";
}
constexpr std::string_view EMPTY_FILE = "empty file, not a take";
inline std::string expected(std::string_view form) { return "expected " + quoted(form); }
// Extends expected with the range: low 0 and high 31 end the message in "with a number from 0 to
// 31".
inline std::string expectedNumber(std::string_view form, int64_t low, int64_t high) {
  return expected(form) + " with a number from " + std::to_string(low) + " to " + std::to_string(high);
}
// The quotation marks are written into the literal because a constant cannot go through quoted,
// which builds a string at run time.
constexpr std::string_view EXPECTED_STROBE = "expected \"strobe on\" or \"strobe off\"";
// The mode names are listed by hand; a new blend mode has to be added here too.
constexpr std::string_view EXPECTED_BLEND =
    "expected \"blend\" and one of crossfade, selfkey, difference, alternate, bluekey";
constexpr std::string_view EXPECTED_EVENT = "expected \"MS down KEY\" or \"MS up KEY\"";
inline std::string unknownItem(std::string_view word) { return "unknown item " + quoted(word); }
// Code 0 is outside the range named, in keeping with takeStartOf, which treats 0 as an empty
// entry.
inline std::string unknownKey(std::string_view key) {
  return "unknown key " + quoted(key) + " (a DIK name such as Q or LCONTROL, or a code 1..255 such as 0x1D)";
}
// Takes the text as read, not a number, so a word that is no number at all can be shown as well.
inline std::string badBank(std::string_view text) { return "bank " + quoted(text) + " is not 0 to 11"; }
inline std::string badKeyIndex(std::string_view text) { return "key index " + quoted(text) + " is not 0 to 39"; }
// Takes numbers, since bank and index must have been read before a duplicate can be noticed.
inline std::string clipTwice(int bank, int64_t index) {
  return "bank " + std::to_string(bank) + " key " + std::to_string(index) + " has a clip already";
}
constexpr std::string_view BACKSLASH_AT_END = "a backslash ends the line";
// 2147483647 is the largest int32_t, the type in which TakeRecorder counts its milliseconds.
inline std::string badTime(std::string_view text) { return "time " + quoted(text) + " is not 0 to 2147483647 ms"; }
inline std::string neitherDownNorUp(std::string_view word) { return quoted(word) + " is neither \"down\" nor \"up\""; }
// With ms 900 and before 1000 this reads "time 900 comes before the 1000 of the event above it".
inline std::string timeGoesBack(int64_t ms, int64_t before) {
  return "time " + std::to_string(ms) + " comes before the " + std::to_string(before) + " of the event above it";
}
inline std::string tooManyEvents(size_t limit) { return "more than " + std::to_string(limit) + " events"; }
constexpr std::string_view LATCH_FLAGS = "latch flags are 0 or 1";
inline std::string tooManyLines(std::string_view item) { return "too many " + asString(item) + " lines"; }
// restoreTakeStart bounds positions and the number of effects by KEY_LIST_SIZE; this text and
// TOO_MANY_EFFECTS state that limit in figures.
constexpr std::string_view EFFECT_POSITION = "an effect position is 0 to 31";
inline std::string notAnEffectKey(std::string_view key) { return asString(key) + " is not an effect key"; }
constexpr std::string_view TOO_MANY_EFFECTS = "more than 32 effects";
inline std::string badStart(std::string_view text) { return "start " + quoted(text) + " is not a number of seconds"; }
// The figure stands for MAX_LAYERS, at which restoreTakeStart stops adding layers.
constexpr std::string_view TOO_MANY_LAYERS = "more than 3 layers";
inline std::string layerTwice(std::string_view key) { return "layer " + asString(key) + " is listed twice"; }
inline std::string layerWithoutClip(std::string_view key, int bank) {
  return "layer " + asString(key) + " has no clip in bank " + std::to_string(bank);
}
// The name of the value goes in bare and only the file's text is quoted.
inline std::string badNumber(std::string_view what, std::string_view text) {
  return asString(what) + " " + quoted(text) + " is not a number";
}
inline std::string badBeatPeriod(std::string_view text, int64_t low, int64_t high) {
  return "beat period " + quoted(text) + " is not " + std::to_string(low) + " to " + std::to_string(high) + " µs";
}
inline std::string badBeatAnchor(std::string_view text) { return "beat anchor " + quoted(text) + " is out of range"; }
inline std::string beatTimeGoesBack(int64_t ms, int64_t before) {
  return "time " + std::to_string(ms) + " comes before the " + std::to_string(before) + " of the beat above it";
}
// %g drops trailing zeros, so a limit of 4.0 shows as "4" and 2.5 as "2.5", where std::to_string
// would print six decimals. Its six significant digits fit the buffer easily.
inline std::string badSpeed(std::string_view text, double most) {
  char limit[32];
  std::snprintf(limit, sizeof limit, "%g", most);
  return "speed " + quoted(text) + " is not above 0 and at most " + limit;
}
inline std::string unknownSyncWord(std::string_view word) {
  return "unknown sync " + quoted(word) + " (strobe, layers, loops, 1/1, 1/2, 1/4, 1/8 or 1/16)";
}
inline std::string syncWordTwice(std::string_view word) { return "sync " + quoted(word) + " is given twice"; }
inline std::string badSoundNumber(std::string_view what, std::string_view text) {
  return "sound " + asString(what) + " " + quoted(text) + " is out of range";
}
constexpr std::string_view SOUND_TWICE = "a second sound line";
inline std::string atLine(int line, std::string_view what) {
  return "line " + std::to_string(line) + ": " + asString(what);
}

// Whole files.
inline std::string fileTooLarge(size_t mebibytes) { return "larger than " + std::to_string(mebibytes) + " MiB, not a take"; }

}  // namespace take_texts
