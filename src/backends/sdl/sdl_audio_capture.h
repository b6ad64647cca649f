#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/audio_capture.h"
#include "platform/clock.h"

namespace platform::sdl {

// Frames in SDL's capture buffer. SDL hands over a block when the buffer is
// full, so its first sample was heard the buffer's duration before the
// block arrives: 11.6 ms at 44.1 kHz, 10.7 ms at 48 kHz. That is the delay
// heardUs takes off; what a sound server buffers in front of SDL (a
// PipeWire or PulseAudio fragment, a few ms) SDL does not tell.
constexpr int CAPTURE_BUFFER_FRAMES = 512;

// One open capture device, mono float samples at the rate asked (SDL
// converts from what the device gives). Blocks go to the sink on SDL's
// audio thread, straight from SDL's callback: nothing is dropped here, and
// what the device loses on an overrun SDL does not report.
class SdlAudioCapture final : public AudioCapture {
 public:
  SdlAudioCapture(std::function<void(const AudioBlock&)> sink, Clock& clock) : sink_(std::move(sink)), clock_(clock) {}
  ~SdlAudioCapture() override;  // closes the device: SDL's audio thread is joined
  SdlAudioCapture(const SdlAudioCapture&) = delete;
  SdlAudioCapture& operator=(const SdlAudioCapture&) = delete;

  // Opens device ("" the default) and starts it; false with error set.
  bool start(const std::string& device, int sampleRate, std::string& error);

  int sampleRate() const override { return sampleRate_; }
  int64_t bufferDelayUs() const override;
  uint64_t droppedBlocks() const override { return 0; }

 private:
  static void SDLCALL deliver(void* self, Uint8* stream, int bytes);

  std::function<void(const AudioBlock&)> sink_;
  Clock& clock_;
  SDL_AudioDeviceID device_ = 0;
  int sampleRate_ = 0;
  int frames_ = 0;
};

// Sound input through SDL2's audio capture: whatever sound system SDL
// reaches (PipeWire, PulseAudio, ALSA, JACK; SDL_AUDIODRIVER chooses).
// Starts SDL's audio subsystem on first use, beside its video one. Call on
// the program's main thread; opening connects to the sound server, which
// may take a few milliseconds.
class SdlAudioCaptureBackend final : public AudioCaptureBackend {
 public:
  std::vector<std::string> captureDevices(std::string& reason) override;
  std::unique_ptr<AudioCapture> open(const std::string& device, int sampleRate,
                                     std::function<void(const AudioBlock&)> sink, std::string& error) override;
};

}  // namespace platform::sdl
