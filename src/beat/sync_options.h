#pragma once
#include <string>
#include <string_view>

// What plays on the beat clock instead of on frames. All off is the
// picture exactly as frames alone make it.
struct SyncOptions {
  bool strobe = false;  // the strobe's white frames on division starts
  bool layers = false;  // the alternate blend steps on division starts
  bool loops = false;   // clip loops stretched to whole beats
  int division = 4;     // 1, 2, 4 (the beat), 8 or 16: the note value strobe and layers step by

  bool operator==(const SyncOptions&) const = default;
  bool any() const { return strobe || layers || loops; }
};

// The divisions offered, longest first.
constexpr int SYNC_DIVISIONS[] = {1, 2, 4, 8, 16};

// "1/4" and the like; false for anything else.
bool parseDivision(std::string_view text, int& division);
std::string divisionText(int division);  // "1/4"

// A comma-separated list of strobe, layers, loops (as --sync takes it):
// those options set, the others cleared, the division left. false with a
// reason in error for an unknown word or an empty list.
bool parseSyncList(std::string_view text, SyncOptions& options, std::string& error);
// The options set, as parseSyncList reads them ("" when none).
std::string syncListText(const SyncOptions& options);
