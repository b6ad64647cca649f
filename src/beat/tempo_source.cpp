/*
 * Converts tempo sources to words and back by scanning one shared table, so both directions use
 * the same spelling.
 */
#include "beat/tempo_source.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<TempoSource, std::string_view>, 4> WORDS{{
    {TempoSource::OFF, "off"},
    {TempoSource::TAP, "tap"},
    {TempoSource::MIDI, "midi"},
    {TempoSource::AUDIO, "audio"},
}};

}  // namespace

std::string_view tempoSourceWord(TempoSource source) {
  for (const auto& [value, word] : WORDS)
    if (value == source) return word;
  // A number cast to TempoSource that is outside the table reads as off.
  return "off";
}

bool parseTempoSource(std::string_view word, TempoSource& source) {
  for (const auto& [value, text] : WORDS) {
    if (text == word) {
      source = value;
      return true;
    }
  }
  // source keeps its old value when no word matches; the match is exact, so "Tap" fails.
  return false;
}
