#include "backends/sdl/sdl_audio_capture.h"

#include "backends/sdl/sdl_audio_system.h"

namespace platform::sdl {

SdlAudioCapture::~SdlAudioCapture() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
}

bool SdlAudioCapture::start(const std::string& device, int sampleRate, std::string& error) {
  if (sampleRate < MIN_SAMPLE_RATE || sampleRate > MAX_SAMPLE_RATE) {
    error = "unusable sample rate " + std::to_string(sampleRate);
    return false;
  }
  if (!ensureAudio(error)) return false;
  SDL_AudioSpec wanted{};
  wanted.freq = sampleRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = CAPTURE_BUFFER_FRAMES;
  wanted.callback = &SdlAudioCapture::deliver;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  // No changes allowed: SDL converts whatever the device gives to this.
  device_ = SDL_OpenAudioDevice(device.empty() ? nullptr : device.c_str(), 1, &wanted, &obtained, 0);
  if (device_ == 0) {
    error = std::string("cannot open the capture device (") + SDL_GetError() + ")";
    return false;
  }
  sampleRate_ = obtained.freq;
  frames_ = obtained.samples;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

int64_t SdlAudioCapture::bufferDelayUs() const { return sampleRate_ > 0 ? framesUs(frames_, sampleRate_) : 0; }

void SDLCALL SdlAudioCapture::deliver(void* self, Uint8* stream, int bytes) {
  auto& capture = *static_cast<SdlAudioCapture*>(self);
  const size_t count = static_cast<size_t>(bytes) / sizeof(float);
  if (count == 0) return;
  const int64_t arrivedUs = capture.clock_.nowUs();
  AudioBlock block;
  block.samples = reinterpret_cast<const float*>(stream);
  block.count = count;
  block.heardUs = arrivedUs - framesUs(static_cast<int64_t>(count), capture.sampleRate_);
  capture.sink_(block);
}

std::vector<std::string> SdlAudioCaptureBackend::captureDevices(std::string& reason) {
  std::vector<std::string> names;
  if (!ensureAudio(reason)) return names;
  const int count = SDL_GetNumAudioDevices(1);
  for (int i = 0; i < count; ++i) {
    if (const char* name = SDL_GetAudioDeviceName(i, 1)) names.emplace_back(name);
  }
  if (names.empty()) reason = std::string("no sound capture device (") + SDL_GetCurrentAudioDriver() + ")";
  return names;
}

std::unique_ptr<AudioCapture> SdlAudioCaptureBackend::open(const std::string& device, int sampleRate,
                                                           std::function<void(const AudioBlock&)> sink,
                                                           std::string& error) {
  if (!sink) {
    error = "no one to hand the sound to";
    return nullptr;
  }
  auto capture = std::make_unique<SdlAudioCapture>(std::move(sink), programClock());
  if (!capture->start(device, sampleRate, error)) return nullptr;
  return capture;
}

}  // namespace platform::sdl
