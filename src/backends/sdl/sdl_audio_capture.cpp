/*
 * Records sound through SDL and hands it to a sink as timestamped float blocks. The backend's two
 * open methods share one helper, which builds the capture and lets start or startNative settle the
 * format before openDevice opens and unpauses the device. From then on SDL's audio thread runs
 * deliver, which works out when a block was heard, has a native capture checked for its end and
 * calls the sink. What deliver reads is therefore filled in before the unpausing, and ended_ is
 * atomic because other threads may ask for it.
 */
#include "backends/sdl/sdl_audio_capture.h"

#include <algorithm>

#include "backends/sdl/disk_audio_input.h"
#include "backends/sdl/sdl_audio_system.h"

namespace platform::sdl {
namespace {

// What SDL knows of the device's own format; 0 where it knows nothing.
SDL_AudioSpec deviceFormat(const std::string& device) {
  SDL_AudioSpec spec{};
  if (device.empty()) {
    char* name = nullptr;
    // A failed query goes back to zeroes, which startNative reads as an unknown rate and channel
    // count.
    if (SDL_GetDefaultAudioInfo(&name, &spec, 1) != 0) spec = SDL_AudioSpec{};
    SDL_free(name);
    return spec;
  }
  // SDL may answer -1 when it cannot list the devices; the loop then does not run and the format
  // stays unknown.
  const int count = SDL_GetNumAudioDevices(1);
  for (int i = 0; i < count; ++i) {
    const char* name = SDL_GetAudioDeviceName(i, 1);
    if (name && device == name) {
      if (SDL_GetAudioDeviceSpec(i, 1, &spec) != 0) spec = SDL_AudioSpec{};
      break;
    }
  }
  return spec;
}

// A capture handing its blocks to sink, once start has opened it.
template <typename Start>
std::unique_ptr<AudioCapture> startCapture(std::function<void(const AudioBlock&)> sink, std::string& error,
                                           Start start) {
  // Calling an empty std::function throws, and that would happen on SDL's audio thread, so it is
  // refused before a device is opened.
  if (!sink) {
    error = "no one to hand the sound to";
    return nullptr;
  }
  auto capture = std::make_unique<SdlAudioCapture>(std::move(sink), programClock());
  if (!start(*capture)) return nullptr;
  return capture;
}

}  // namespace

SdlAudioCapture::~SdlAudioCapture() {
  // Closed before the members are destroyed, since deliver may use sink_ and clock_ until the
  // close returns.
  if (device_ != 0) SDL_CloseAudioDevice(device_);
}

// watchEnd_ stays false on this path, so deliver does not ask endInBlock about these blocks.
bool SdlAudioCapture::start(const std::string& device, int sampleRate, std::string& error) {
  if (sampleRate < MIN_SAMPLE_RATE || sampleRate > MAX_SAMPLE_RATE) {
    error = "unusable sample rate " + std::to_string(sampleRate);
    return false;
  }
  if (!ensureAudio(error)) return false;
  SDL_AudioSpec wanted{};
  wanted.freq = sampleRate;
  wanted.channels = 1;
  // No changes allowed: SDL converts whatever the device gives to this.
  return openDevice(device, wanted, 0, error);
}

bool SdlAudioCapture::startNative(const std::string& device, int maxChannels, std::string& error) {
  if (maxChannels < 1 || maxChannels > 2) {
    error = "unusable channel count " + std::to_string(maxChannels);
    return false;
  }
  if (!ensureAudio(error)) return false;
  const SDL_AudioSpec own = deviceFormat(device);
  SDL_AudioSpec wanted{};
  wanted.freq = own.freq > 0 ? own.freq : NATIVE_FALLBACK_RATE;
  // With maxChannels 2, a six-channel device is asked for 2, a mono one for 1 and one of unknown
  // format for 2.
  wanted.channels = static_cast<Uint8>(own.channels > 0 ? std::min<int>(own.channels, maxChannels) : maxChannels);
  // Set before openDevice, which reads it to look up the input file's size and then lets the
  // callbacks begin.
  watchEnd_ = true;
  // The driver may keep a rate of its own; the channels SDL mixes to ours.
  return openDevice(device, wanted, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE, error);
}

bool SdlAudioCapture::openDevice(const std::string& device, SDL_AudioSpec& wanted, int allowedChanges,
                                 std::string& error) {
  wanted.format = AUDIO_F32SYS;
  wanted.samples = CAPTURE_BUFFER_FRAMES;
  wanted.callback = &SdlAudioCapture::deliver;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  device_ = SDL_OpenAudioDevice(device.empty() ? nullptr : device.c_str(), 1, &wanted, &obtained, allowedChanges);
  if (device_ == 0) {
    error = std::string("cannot open the capture device (") + SDL_GetError() + ")";
    return false;
  }
  // Taken from what SDL granted, as the rate may differ from the one wanted; deliver divides by
  // both the rate and the channels.
  sampleRate_ = obtained.freq;
  channels_ = obtained.channels;
  frames_ = obtained.samples;
  // Looked up while the device is still paused; afterwards endInBlock counts it down on the audio
  // thread, without a lock.
  if (watchEnd_) diskBytesLeft_ = diskAudioInputBytes(device);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

int64_t SdlAudioCapture::bufferDelayUs() const { return sampleRate_ > 0 ? framesUs(frames_, sampleRate_) : 0; }

void SDLCALL SdlAudioCapture::deliver(void* self, Uint8* stream, int bytes) {
  auto& capture = *static_cast<SdlAudioCapture*>(self);
  // Relaxed is enough because this callback is itself what sets ended_; blocks after the last one
  // are dropped here.
  if (capture.ended_.load(std::memory_order_relaxed)) return;
  const size_t frames = static_cast<size_t>(bytes) / (sizeof(float) * static_cast<size_t>(capture.channels_));
  if (frames == 0) return;
  const int64_t arrivedUs = capture.clock_.nowUs();
  AudioBlock block;
  block.samples = reinterpret_cast<const float*>(stream);
  block.count = frames;
  block.channels = capture.channels_;
  // The time of the first sample: 512 frames at 48 kHz put it 10666 us before arrival. It uses the
  // full block's length, so cutting block.count below does not move it.
  block.heardUs = arrivedUs - framesUs(static_cast<int64_t>(frames), capture.sampleRate_);
  if (capture.watchEnd_) block.endReason = capture.endInBlock(block.count);
  // Ended before the sink hears the last block, so whoever it wakes finds
  // the capture ended.
  if (block.endReason) capture.ended_.store(true, std::memory_order_release);
  // The samples lie in SDL's own buffer, so they are good only until this call returns. The last
  // block of an input file may hold no frames at all, only its endReason.
  capture.sink_(block);
}

const char* SdlAudioCapture::endInBlock(size_t& frames) {
  // A device SDL found gone has given what it had and silence after it.
  if (SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) return "the capture device stopped";
  if (diskBytesLeft_ < 0) return nullptr;
  const auto frameBytes = static_cast<int64_t>(sizeof(float)) * channels_;
  const auto blockBytes = static_cast<int64_t>(frames) * frameBytes;
  // A file that ends exactly with the block falls through, so its last full block carries the end.
  // With 1000 bytes left of a 4096-byte stereo block, the count becomes 1000 / 8 = 125 frames.
  if (diskBytesLeft_ > blockBytes) {
    diskBytesLeft_ -= blockBytes;
    return nullptr;
  }
  frames = static_cast<size_t>(diskBytesLeft_ / frameBytes);
  diskBytesLeft_ = 0;
  return "the input file ended";
}

std::vector<std::string> SdlAudioCaptureBackend::captureDevices(std::string& reason) {
  std::vector<std::string> names;
  if (!ensureAudio(reason)) return names;
  const int count = SDL_GetNumAudioDevices(1);
  for (int i = 0; i < count; ++i) {
    // Nameless devices are left out, so a position in this list need not be SDL's index; devices
    // are opened by name.
    if (const char* name = SDL_GetAudioDeviceName(i, 1)) names.emplace_back(name);
  }
  if (names.empty()) reason = std::string("no sound capture device (") + SDL_GetCurrentAudioDriver() + ")";
  return names;
}

std::unique_ptr<AudioCapture> SdlAudioCaptureBackend::open(const std::string& device, int sampleRate,
                                                           std::function<void(const AudioBlock&)> sink,
                                                           std::string& error) {
  return startCapture(std::move(sink), error,
                      [&](SdlAudioCapture& capture) { return capture.start(device, sampleRate, error); });
}

std::unique_ptr<AudioCapture> SdlAudioCaptureBackend::openNative(const std::string& device, int maxChannels,
                                                                 std::function<void(const AudioBlock&)> sink,
                                                                 std::string& error) {
  return startCapture(std::move(sink), error,
                      [&](SdlAudioCapture& capture) { return capture.startNative(device, maxChannels, error); });
}

}  // namespace platform::sdl
