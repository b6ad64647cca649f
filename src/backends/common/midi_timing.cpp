/*
 * Sorts a raw message by its status byte and writes out only when length and data bytes fit,
 * leaving it untouched on false.
 */
#include "backends/common/midi_timing.h"

namespace platform {

bool readMidiTiming(const uint8_t* bytes, size_t size, int64_t arrivalUs, MidiTiming& out) {
  if (!bytes || size == 0) return false;
  const uint8_t status = bytes[0];
  switch (status) {
    case 0xF8:
    case 0xFA:
    case 0xFB:
    case 0xFC:
      if (size != 1) return false;
      out = MidiTiming{status, 0, arrivalUs};
      return true;
    case 0xF2:
      // Sixteenth notes in two 7-bit halves, least significant first.
      if (size != 3 || (bytes[1] & 0x80) || (bytes[2] & 0x80)) return false;
      // F2 10 02 gives 16 + (2 << 7) = 272; the largest value, 16383, fits uint16_t.
      out = MidiTiming{status, static_cast<uint16_t>(bytes[1] | bytes[2] << 7), arrivalUs};
      return true;
    default:
      return false;
  }
}

}  // namespace platform
