/*
 * Turns text lines of key changes into a list sorted by frame and finds the events of one frame in
 * it by binary search. Each line loses its comment, is cut into words and has its three words
 * checked in turn; the first fault ends the parse. The sort comes only after the last line, so
 * after a failed parse the list holds the earlier lines unsorted and must not be searched.
 */
#include "render/event_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

#include "perform/dik_names.h"
#include "platform/byte_order_mark.h"
#include "platform/printable_text.h"

namespace {

// The words are views into text and last only as long as the string behind it stays unchanged. A
// carriage return counts as white space, so CRLF line ends leave nothing behind.
std::vector<std::string_view> splitWords(std::string_view text) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    size_t start = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is undefined for negative values, which a plain char can hold; hence the
           // casts.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string lineError(int line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

}  // namespace

EventScript::Range EventScript::frameRange(uint32_t frame) const {
  auto byFrame = [](const ScriptedKeyEvent& e, uint32_t f) { return e.frame < f; };
  auto first = std::lower_bound(events.begin(), events.end(), frame, byFrame);
  // The addition is done in 64 bits: in 32 bits frame 4294967295 would wrap to 0 and its events
  // would never be found.
  auto last = std::lower_bound(first, events.end(), frame + 1ull,
                               [](const ScriptedKeyEvent& e, unsigned long long f) { return e.frame < f; });
  // With events at frames 3, 5, 5 and 9, frame 5 gives [1, 3) and frame 4 gives the empty [1, 1).
  return {static_cast<size_t>(first - events.begin()), static_cast<size_t>(last - events.begin())};
}

bool parseEventScript(std::istream& in, EventScript& script, std::string& error) {
  script.events.clear();
  std::string text;
  int line = 0;
  while (std::getline(in, text)) {
    ++line;
    std::string_view content = line == 1 ? withoutByteOrderMark(text) : std::string_view(text);
    if (size_t hash = content.find('#'); hash != std::string_view::npos) content = content.substr(0, hash);
    std::vector<std::string_view> words = splitWords(content);
    if (words.empty()) continue;
    if (words.size() != 3) {
      std::string got;
      for (size_t i = 0; i < words.size(); ++i) got += (i ? " " : "") + std::string(words[i]);
      error = lineError(line, "expected \"FRAME down KEY\" or \"FRAME up KEY\", got " + quotedToken(got));
      return false;
    }
    ScriptedKeyEvent event;
    event.line = line;
    std::string_view frameText = words[0];
    uint32_t frame = 0;
    auto [end, status] = std::from_chars(frameText.data(), frameText.data() + frameText.size(), frame);
    // Both tests are needed: "12x" reads as 12 but stops before the x, while 4294967296 is out of
    // range.
    if (status != std::errc() || end != frameText.data() + frameText.size()) {
      error = lineError(line, "frame " + quotedToken(frameText) + " is not a whole number from 0 to 4294967295");
      return false;
    }
    event.frame = frame;
    if (equalsIgnoringCase(words[1], "down")) {
      event.down = true;
    } else if (equalsIgnoringCase(words[1], "up")) {
      event.down = false;
    } else {
      error = lineError(line, quotedToken(words[1]) + " is neither \"down\" nor \"up\"");
      return false;
    }
    std::optional<uint8_t> code = parseKey(words[2]);
    if (!code) {
      error = lineError(line, "unknown key " + quotedToken(words[2]) +
                                  " (a DIK name such as Q or LCONTROL, or a code 0..255 such as 0x1D)");
      return false;
    }
    event.code = *code;
    script.events.push_back(event);
  }
  // A plain sort could swap "5 down Q" and "5 up Q", leaving the key held.
  std::stable_sort(script.events.begin(), script.events.end(),
                   [](const ScriptedKeyEvent& a, const ScriptedKeyEvent& b) { return a.frame < b.frame; });
  return true;
}
