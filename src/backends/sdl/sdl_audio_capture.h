#pragma once
#include <atomic>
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

// The rate a capture in the device's own format asks for where SDL does not
// tell the device's (its disk driver does not).
constexpr int NATIVE_FALLBACK_RATE = 48000;

// One open capture device: mono float samples at the rate asked, or float
// samples at the device's own rate and channels (SDL converts from what the
// device gives). Blocks go to the sink on SDL's audio thread, straight from
// SDL's callback: nothing is dropped here, and what the device loses on an
// overrun SDL does not report. In its own format, the capture ends when
// SDL finds the device gone (SDL then gives silence, which is not passed
// on) or when the disk driver's input file is used up.
class SdlAudioCapture final : public AudioCapture {
 public:
  SdlAudioCapture(std::function<void(const AudioBlock&)> sink, Clock& clock) : sink_(std::move(sink)), clock_(clock) {}
  ~SdlAudioCapture() override;  // closes the device: SDL's audio thread is joined
  SdlAudioCapture(const SdlAudioCapture&) = delete;
  SdlAudioCapture& operator=(const SdlAudioCapture&) = delete;

  // Opens device ("" the default) and starts it; false with error set.
  bool start(const std::string& device, int sampleRate, std::string& error);
  // The same in the device's own format, with at most maxChannels (1 or 2).
  bool startNative(const std::string& device, int maxChannels, std::string& error);

  int sampleRate() const override { return sampleRate_; }
  int channels() const override { return channels_; }
  bool ended() const override { return ended_.load(std::memory_order_acquire); }
  int64_t bufferDelayUs() const override;
  uint64_t droppedBlocks() const override { return 0; }

 private:
  bool openDevice(const std::string& device, SDL_AudioSpec& wanted, int allowedChanges, std::string& error);
  static void SDLCALL deliver(void* self, Uint8* stream, int bytes);
  // Why the device's sound ends in this block of frames frames, cut to
  // those that are the device's; nullptr while it goes on.
  const char* endInBlock(size_t& frames);

  std::function<void(const AudioBlock&)> sink_;
  Clock& clock_;
  SDL_AudioDeviceID device_ = 0;
  int sampleRate_ = 0;
  int channels_ = 1;
  int frames_ = 0;
  bool watchEnd_ = false;       // a capture in the device's own format
  int64_t diskBytesLeft_ = -1;  // of the disk driver's input file; -1 for a device
  std::atomic<bool> ended_{false};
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
  std::unique_ptr<AudioCapture> openNative(const std::string& device, int maxChannels,
                                           std::function<void(const AudioBlock&)> sink, std::string& error) override;
};

}  // namespace platform::sdl
