/*
 * Plays sound through SDL's default output, fed from a ring of samples. The backend's open builds
 * a playback and starts it; the program then writes to the ring while SDL's audio thread empties
 * it through pull. The two sides meet only in the ring and in two atomic counters of frames played
 * and frames that were missing.
 */
#include "backends/sdl/sdl_audio_playback.h"

#include "backends/sdl/sdl_audio_system.h"

namespace platform::sdl {

SdlAudioPlayback::~SdlAudioPlayback() {
  // Closed first, since pull may read ring_ until the close returns.
  if (device_ != 0) SDL_CloseAudioDevice(device_);
}

bool SdlAudioPlayback::start(int sampleRate, std::string& error) {
  if (sampleRate < MIN_SAMPLE_RATE || sampleRate > MAX_SAMPLE_RATE) {
    error = "unusable sample rate " + std::to_string(sampleRate);
    return false;
  }
  if (channels_ < 1 || channels_ > 2) {
    error = "unusable channel count " + std::to_string(channels_);
    return false;
  }
  if (!ensureAudio(error)) return false;
  // Only a certain 0 is refused: SDL may answer -1 when it cannot list the devices, and the
  // default is then still tried.
  if (SDL_GetNumAudioDevices(0) == 0) {
    error = std::string("no sound output device (") + SDL_GetCurrentAudioDriver() + ")";
    return false;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = sampleRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = static_cast<Uint8>(channels_);
  wanted.samples = PLAYBACK_BUFFER_FRAMES;
  wanted.callback = &SdlAudioPlayback::pull;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  // No changes allowed: SDL converts this to whatever the device takes.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device_ == 0) {
    error = std::string("cannot open the sound output (") + SDL_GetError() + ")";
    return false;
  }
  sampleRate_ = obtained.freq;
  frames_ = obtained.samples;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

// 512 frames at 48 kHz give 10666 us; 0 before start has opened a device, which also avoids
// dividing by zero.
int64_t SdlAudioPlayback::latencyUs() const { return sampleRate_ > 0 ? framesUs(frames_, sampleRate_) : 0; }

void SDLCALL SdlAudioPlayback::pull(void* self, Uint8* stream, int bytes) {
  auto& playback = *static_cast<SdlAudioPlayback*>(self);
  const size_t frames = static_cast<size_t>(bytes) / sizeof(float) / static_cast<size_t>(playback.channels_);
  // Counted as taken before the ring gives them up, so that played and
  // queued frames together never fall short of what was written.
  playback.played_.fetch_add(frames, std::memory_order_release);
  const size_t taken = playback.ring_.read(reinterpret_cast<float*>(stream), frames);
  // played_ counts these missing frames too: when 512 are asked for and the ring gives 300,
  // played_ grows by 512 and silent_ by 212.
  if (taken < frames) playback.silent_.fetch_add(frames - taken, std::memory_order_release);
}

std::unique_ptr<AudioPlayback> SdlAudioPlaybackBackend::open(int sampleRate, int channels, size_t ringFrames,
                                                             std::string& error) {
  auto playback = std::make_unique<SdlAudioPlayback>(channels, ringFrames);
  if (!playback->start(sampleRate, error)) return nullptr;
  return playback;
}

}  // namespace platform::sdl
