#pragma once
#include <cstdint>
#include <string>

namespace platform::sdl {

// The rates SDL's audio devices are opened at, capture and output alike.
constexpr int MIN_SAMPLE_RATE = 8000;
constexpr int MAX_SAMPLE_RATE = 192000;

// Starts SDL's audio subsystem once, named for a sound server's mixer; false
// with reason set when there is no sound system.
bool ensureAudio(std::string& reason);

// The duration of frames at sampleRate.
inline int64_t framesUs(int64_t frames, int sampleRate) { return frames * 1'000'000 / sampleRate; }

}  // namespace platform::sdl
