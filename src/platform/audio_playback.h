#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// A running sound output. The device pulls its samples on the backend's own
// thread from a bounded ring that the owner fills from its thread; neither
// side ever waits for the other. Where the ring is short of what the device
// takes (before the first write, or when the owner falls behind) the device
// plays silence and goes on. Destroying it stops the output, and the
// device reads nothing after the destructor returns.
class AudioPlayback {
 public:
  virtual ~AudioPlayback() = default;
  virtual int sampleRate() const = 0;
  virtual int channels() const = 0;
  // How long a sample the device has taken from the ring waits in its buffer
  // before it is heard: the buffer's frames over the rate.
  virtual int64_t latencyUs() const = 0;
  // Frames written and not yet taken by the device.
  virtual size_t queuedFrames() const = 0;
  // Frames the ring has room for now.
  virtual size_t room() const = 0;
  // Copies up to frames interleaved frames (channels() floats each, -1..1)
  // into the ring without waiting; returns how many it took.
  virtual size_t write(const float* interleaved, size_t frames) = 0;
  // Frames the device has taken since it started, sound and silence alike:
  // the output's own clock, which may run a little off the program's.
  virtual uint64_t playedFrames() const = 0;
  // Frames the device played as silence for want of written ones. While the
  // ring never runs dry, the frame written next is the device's frame
  // written frames plus these.
  virtual uint64_t silentFrames() const = 0;

  // How long a frame written now waits before it is heard: what the ring
  // holds ahead of it and the device's buffer.
  int64_t delayUs() const {
    return latencyUs() + static_cast<int64_t>(queuedFrames()) * 1'000'000 / std::max(1, sampleRate());
  }
};

// Sound output on the system's default output device. Contract:
// - open gives a running output at exactly the rate and channels asked (1
//   or 2; the backend converts to what the device takes), or nullptr with
//   error saying why: a rate or channel count out of range, no sound system,
//   no output device. The program goes on without sound.
// - ringFrames bounds what the owner may write ahead of the device.
class AudioPlaybackBackend {
 public:
  virtual ~AudioPlaybackBackend() = default;
  virtual std::unique_ptr<AudioPlayback> open(int sampleRate, int channels, size_t ringFrames, std::string& error) = 0;
};

}  // namespace platform
