/*
 * Opens one sound capture and hands each arriving block to whichever of recorder, stream and
 * tracker is attached. The setters and the capture's callback share one mutex, so a listener set
 * to null is no longer in use once its setter returns. The tracker's path may also mix the block
 * to mono and resample it, carrying a position and one sample over to the next block.
 */
#include "app/sound_capture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "beat/audio_beat_tracker.h"
#include "stream/live_stream.h"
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
  // The callback holds the object's plain address, which stays valid when the unique_ptr is handed
  // on because the object itself does not move.
  shared->capture_ = backend->openNative(
      device, MAX_CHANNELS, [to = shared.get()](const platform::AudioBlock& block) { to->take(block); }, error);
  if (!shared->capture_) return nullptr;
  return shared;
}

SoundCapture::SoundCapture(std::string device) : device_(std::move(device)) {}

// The capture goes first, while the mutex and buffers that take uses still exist.
SoundCapture::~SoundCapture() { capture_.reset(); }

void SoundCapture::offerToStream(const platform::AudioBlock& block) {
  const size_t count = block.count * static_cast<size_t>(block.channels);
  streamed_.resize(count);
  // Clamping comes before scaling so that a sample of 1.5 becomes 32767 instead of overflowing 16
  // bits.
  for (size_t i = 0; i < count; ++i)
    streamed_[i] = static_cast<int16_t>(std::lrint(std::clamp(block.samples[i], -1.0f, 1.0f) * 32767.0f));
  stream_->offerSound(streamed_.data(), block.count, block.heardUs);
}

void SoundCapture::setTracker(AudioBeatTracker* tracker, int trackerRate) {
  const std::lock_guard lock(mutex_);
  tracker_ = tracker;
  trackerRate_ = trackerRate;
  // A new tracker starts at a block's first sample, with nothing carried over from the sound
  // before.
  phase_ = 0.0;
  last_ = 0.0f;
}

void SoundCapture::setRecorder(SoundRecorder* recorder) {
  const std::lock_guard lock(mutex_);
  recorder_ = recorder;
}

void SoundCapture::setStream(LiveStream* stream) {
  const std::lock_guard lock(mutex_);
  stream_ = stream;
}

void SoundCapture::take(const platform::AudioBlock& block) {
  // Held for a copy at most: the tracker, the recorder and the stream queue
  // the block.
  const std::lock_guard lock(mutex_);
  if (recorder_) recorder_->push(block);
  if (stream_ && block.count > 0) offerToStream(block);
  if (!tracker_ || block.count == 0) return;
  const int rate = capture_->sampleRate();
  if (block.channels == 1 && rate == trackerRate_) {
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
  // A trackerRate_ of 0 or less would spoil the division below, so the mix is then passed on at
  // the capture's rate.
  if (rate == trackerRate_ || trackerRate_ <= 0) {
    tracker_->push(mono_.data(), block.count, block.heardUs);
    return;
  }
  // The tracker's analysis is tuned to its own rate: the sound is brought
  // there, each sample between its two neighbours.
  const double step = static_cast<double>(rate) / trackerRate_;
  const double last = static_cast<double>(block.count - 1);
  const double first = phase_;
  resampled_.clear();
  double at = phase_;
  for (; at <= last; at += step) {
    const auto below = static_cast<ptrdiff_t>(std::floor(at));
    const double between = at - static_cast<double>(below);
    const float a = below < 0 ? last_ : mono_[static_cast<size_t>(below)];
    const float b = below + 1 < static_cast<ptrdiff_t>(block.count) ? mono_[static_cast<size_t>(below + 1)] : a;
    resampled_.push_back(static_cast<float>(a + (b - a) * between));
  }
  // At 40000 Hz in and 32000 Hz out the step is 1.25: a block of 4 is read at 0, 1.25 and 2.5, and
  // 3.75 lies past sample 3. The phase becomes -0.25, so the next block begins between last_ and
  // its own first sample.
  phase_ = at - static_cast<double>(block.count);
  last_ = mono_.back();
  if (!resampled_.empty())
    tracker_->push(resampled_.data(), resampled_.size(), block.heardUs + std::llround(first * 1e6 / rate));
}
