/*
 * Turns the sync options into text and back with the same fixed words, so a list written by
 * syncListText reads back to the same flags, except the empty text for none, which parseSyncList
 * refuses.
 */
#include "beat/sync_options.h"

#include <algorithm>

namespace {

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

bool parseDivision(std::string_view text, int& division) {
  for (int candidate : SYNC_DIVISIONS) {
    // Matches only the exact text divisionText writes, so "1/04" or " 1/4" fails and division
    // keeps its value.
    if (text == divisionText(candidate)) {
      division = candidate;
      return true;
    }
  }
  return false;
}

std::string divisionText(int division) { return "1/" + std::to_string(division); }

bool parseSyncList(std::string_view text, SyncOptions& options, std::string& error) {
  // Works on a copy, so a bad word late in the list leaves options untouched.
  SyncOptions parsed = options;
  parsed.strobe = parsed.layers = parsed.loops = false;
  size_t from = 0;
  while (true) {
    // The last word has no comma, and min turns npos into the text's end. "strobe," leaves an
    // empty last word and fails.
    const size_t comma = std::min(text.find(',', from), text.size());
    const std::string_view word = trimmed(text.substr(from, comma - from));
    if (word == "strobe") {
      parsed.strobe = true;
    } else if (word == "layers") {
      parsed.layers = true;
    } else if (word == "loops") {
      parsed.loops = true;
    } else {
      error = word.empty() ? "empty sync option (strobe, layers, loops)"
                           : "unknown sync option \"" + std::string(word) + "\" (strobe, layers, loops)";
      return false;
    }
    if (comma == text.size()) break;
    from = comma + 1;
  }
  options = parsed;
  return true;
}

std::string syncListText(const SyncOptions& options) {
  std::string text;
  auto add = [&](bool on, const char* word) {
    if (!on) return;
    if (!text.empty()) text += ',';
    text += word;
  };
  add(options.strobe, "strobe");
  add(options.layers, "layers");
  add(options.loops, "loops");
  return text;
}
