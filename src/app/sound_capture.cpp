#include "app/sound_capture.h"

#include <utility>

#include "beat/audio_beat_tracker.h"
#include "platform/audio_capture.h"
#include "platform/services.h"
#include "takes/sound_recorder.h"

std::unique_ptr<SoundCapture> SoundCapture::open(const std::string& device, std::string& error) {
  platform::AudioCaptureBackend* backend = platform::services().audioCapture;
  if (!backend) {
    error = "no sound system";
    return nullptr;
  }
  auto shared = std::make_unique<SoundCapture>(device);
  shared->capture_ = backend->openNative(
      device, MAX_CHANNELS, [to = shared.get()](const platform::AudioBlock& block) { to->take(block); }, error);
  if (!shared->capture_) return nullptr;
  return shared;
}

SoundCapture::SoundCapture(std::string device) : device_(std::move(device)) {}

SoundCapture::~SoundCapture() { capture_.reset(); }

void SoundCapture::setTracker(AudioBeatTracker* tracker) {
  const std::lock_guard lock(mutex_);
  tracker_ = tracker;
}

void SoundCapture::setRecorder(SoundRecorder* recorder) {
  const std::lock_guard lock(mutex_);
  recorder_ = recorder;
}

void SoundCapture::take(const platform::AudioBlock& block) {
  // Held for a copy at most: the tracker and the recorder queue the block.
  const std::lock_guard lock(mutex_);
  if (recorder_) recorder_->push(block);
  if (!tracker_ || block.count == 0) return;
  if (block.channels == 1) {
    tracker_->push(block.samples, block.count, block.heardUs);
    return;
  }
  mono_.resize(block.count);
  const size_t channels = static_cast<size_t>(block.channels);
  for (size_t frame = 0; frame < block.count; ++frame) {
    float sum = 0.0f;
    for (size_t c = 0; c < channels; ++c) sum += block.samples[frame * channels + c];
    mono_[frame] = sum / static_cast<float>(channels);
  }
  tracker_->push(mono_.data(), block.count, block.heardUs);
}
