/*
 * Imitates a capture backend whose sound comes from the test. Each Capture enters itself in the
 * backend's live_ list when made and leaves it when destroyed. deliver() and end() walk that list
 * with mutex_ held and call the sinks on the caller's thread. A sink must therefore not open or
 * destroy a capture of this backend, or call openCaptures(), as the mutex is not recursive.
 */
#include "support/memory_audio_capture.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace platform::memory {

class MemoryAudioCaptureBackend::Capture : public AudioCapture {
 public:
  Capture(MemoryAudioCaptureBackend& backend, int rate, int channels, std::function<void(const AudioBlock&)> sink)
      : backend_(backend), rate_(rate), channels_(channels), sink(std::move(sink)) {
    const std::lock_guard lock(backend_.mutex_);
    backend_.live_.push_back(this);
  }
  ~Capture() override {
    // Waits for a deliver() or end() in progress, so the sink is not called once the destructor
    // has returned.
    const std::lock_guard lock(backend_.mutex_);
    std::erase(backend_.live_, this);
  }
  int sampleRate() const override { return rate_; }
  int channels() const override { return channels_; }
  bool ended() const override { return ended_; }
  int64_t bufferDelayUs() const override { return backend_.bufferDelayUs; }
  uint64_t droppedBlocks() const override { return 0; }

 private:
  MemoryAudioCaptureBackend& backend_;
  int rate_;
  int channels_;

 public:
  // Atomic because ended() reads it without the lock that end() holds while writing.
  std::atomic<bool> ended_{false};
  std::function<void(const AudioBlock&)> sink;
};

std::vector<std::string> MemoryAudioCaptureBackend::captureDevices(std::string& reason) {
  ++listings;
  // reason is left as it was when there are devices.
  if (devices.empty()) reason = noDevicesReason;
  return devices;
}

std::unique_ptr<AudioCapture> MemoryAudioCaptureBackend::open(const std::string& device, int sampleRate,
                                                              std::function<void(const AudioBlock&)> sink,
                                                              std::string& error) {
  // Recorded before the error check, so refused opens are listed too.
  opened.push_back({device, sampleRate, 1});
  if (!openError.empty()) {
    error = openError;
    return nullptr;
  }
  // With actualRate 48000, a request for 44100 gives a capture that reports 48000.
  return std::make_unique<Capture>(*this, actualRate ? actualRate : sampleRate, 1, std::move(sink));
}

std::unique_ptr<AudioCapture> MemoryAudioCaptureBackend::openNative(const std::string& device, int maxChannels,
                                                                    std::function<void(const AudioBlock&)> sink,
                                                                    std::string& error) {
  opened.push_back({device, 0, maxChannels});
  if (!openError.empty()) {
    error = openError;
    return nullptr;
  }
  // With nativeChannels 2 and maxChannels 1 the capture has one channel, and only deliver() calls
  // with channels 1 reach it.
  return std::make_unique<Capture>(*this, nativeRate, std::min(nativeChannels, maxChannels), std::move(sink));
}

void MemoryAudioCaptureBackend::deliver(const std::vector<float>& samples, int64_t heardUs, int channels) {
  // Under the lock, as a backend delivers until the capture's destructor returns.
  const std::lock_guard lock(mutex_);
  // The block counts frames, not samples: 960 samples in 2 channels are 480 frames.
  for (Capture* capture : live_)
    if (capture->channels() == channels && !capture->ended_)
      capture->sink(AudioBlock{samples.data(), samples.size() / static_cast<size_t>(channels), heardUs, channels});
}

void MemoryAudioCaptureBackend::end(const char* reason, int64_t heardUs) {
  const std::lock_guard lock(mutex_);
  for (Capture* capture : live_) {
    if (capture->ended_) continue;
    // Set before the sink is called, so a sink that asks sees ended() true. A second end() skips
    // this capture, so the last block comes once.
    capture->ended_ = true;
    capture->sink(AudioBlock{nullptr, 0, heardUs, capture->channels(), reason});
  }
}

size_t MemoryAudioCaptureBackend::openCaptures() const {
  const std::lock_guard lock(mutex_);
  return live_.size();
}

}  // namespace platform::memory
