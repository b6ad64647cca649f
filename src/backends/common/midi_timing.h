#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/midi_input.h"

namespace platform {

// Whether bytes are exactly one timing message (clock, start, continue,
// stop, or song position with its two data bytes); if so out holds it,
// stamped with arrivalUs. Checked here so every backend takes the same ones.
bool readMidiTiming(const uint8_t* bytes, size_t size, int64_t arrivalUs, MidiTiming& out);

}  // namespace platform
