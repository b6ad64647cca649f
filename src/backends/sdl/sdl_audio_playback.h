#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include <SDL.h>

#include "backends/common/sample_ring.h"
#include "platform/audio_playback.h"

namespace platform::sdl {

// Frames in SDL's output buffer: 10.7 ms at 48 kHz, what latencyUs says.
// What a sound server buffers behind SDL it does not tell.
constexpr int PLAYBACK_BUFFER_FRAMES = 512;

// The default output device opened as float at the rate and channels asked
// (SDL converts to what the device takes). SDL's audio thread takes each
// buffer from the ring; what the ring lacks is played as silence.
class SdlAudioPlayback final : public AudioPlayback {
 public:
  SdlAudioPlayback(int channels, size_t ringFrames) : ring_(ringFrames, channels), channels_(channels) {}
  ~SdlAudioPlayback() override;  // closes the device: SDL's audio thread is joined
  SdlAudioPlayback(const SdlAudioPlayback&) = delete;
  SdlAudioPlayback& operator=(const SdlAudioPlayback&) = delete;

  // Opens the default output and starts it; false with error set.
  bool start(int sampleRate, std::string& error);

  int sampleRate() const override { return sampleRate_; }
  int channels() const override { return channels_; }
  int64_t latencyUs() const override;
  size_t queuedFrames() const override { return ring_.queued(); }
  size_t room() const override { return ring_.room(); }
  size_t write(const float* interleaved, size_t frames) override { return ring_.write(interleaved, frames); }
  uint64_t playedFrames() const override { return played_.load(std::memory_order_acquire); }
  uint64_t silentFrames() const override { return silent_.load(std::memory_order_acquire); }

 private:
  static void SDLCALL pull(void* self, Uint8* stream, int bytes);

  SampleRing ring_;
  const int channels_;
  SDL_AudioDeviceID device_ = 0;
  int sampleRate_ = 0;
  int frames_ = 0;
  std::atomic<uint64_t> played_{0};
  std::atomic<uint64_t> silent_{0};
};

// Sound output through SDL2 on whatever sound system it reaches
// (SDL_AUDIODRIVER chooses). Starts SDL's audio subsystem on first use.
// Call on the program's main thread.
class SdlAudioPlaybackBackend final : public AudioPlaybackBackend {
 public:
  std::unique_ptr<AudioPlayback> open(int sampleRate, int channels, size_t ringFrames, std::string& error) override;
};

}  // namespace platform::sdl
