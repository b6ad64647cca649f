/*
 * Formats a running clock's tempo with std::to_chars, and falls back to dashes if the number
 * outgrows the buffer.
 */
#include "beat/tempo_text.h"

#include <charconv>

std::string tempoText(const BeatState& beat) {
  if (!beat.running) return "--- BPM";
  char text[32];
  const auto [end, status] = std::to_chars(text, text + sizeof text, beat.bpm(), std::chars_format::fixed, 1);
  return status == std::errc() ? std::string(text, end) + " BPM" : "--- BPM";
}
