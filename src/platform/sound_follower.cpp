#include "platform/sound_follower.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Frames asked of the reader at a time.
constexpr size_t READ_FRAMES = 2048;
// How far the window may reach behind the position before it is trimmed.
constexpr int64_t KEEP_BEHIND_FRAMES = 4096;
// How much of each fill's error goes into the average.
constexpr double ERROR_SMOOTHING = 0.2;
// What prepare reads ahead: a quarter of a second.
constexpr int64_t preparedFrames(int rate) { return rate / 4; }

}  // namespace

SoundFollower::SoundFollower(AudioFileReader& reader)
    : reader_(reader),
      rate_(std::max(1, reader.sampleRate())),
      channels_(static_cast<size_t>(std::max(1, reader.channels()))) {}

double SoundFollower::targetFor(int64_t heardUs) const { return static_cast<double>(heardUs - startUs_) * rate_ / 1e6; }

void SoundFollower::fill(int64_t nowUs, int64_t delayUs, float* out, size_t frames) {
  steer(targetFor(nowUs + delayUs));
  for (size_t i = 0; i < frames; ++i) {
    for (size_t c = 0; c < channels_; ++c) out[i * channels_ + c] = sampleAt(position_, c);
    position_ += stretch_;
  }
  const int64_t behind = static_cast<int64_t>(std::floor(position_)) - windowStart_;
  if (behind > KEEP_BEHIND_FRAMES) {
    const int64_t drop = std::min<int64_t>(behind, static_cast<int64_t>(window_.size() / channels_));
    window_.erase(window_.begin(), window_.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(drop) * channels_));
    windowStart_ += drop;
  }
}

void SoundFollower::prepare(int64_t nowUs, int64_t delayUs) {
  if (started_) return;
  steer(targetFor(nowUs + delayUs));
  started_ = false;  // the first fill still places the sound by the clock
  readUpTo(static_cast<int64_t>(std::floor(position_)) + preparedFrames(rate_));
}

void SoundFollower::steer(double target) {
  const double error = target - position_;  // frames; positive: the sound lags the clock
  if (started_ && std::fabs(error) * 1e6 / rate_ <= static_cast<double>(SOUND_JUMP_US)) {
    smoothedError_ += ERROR_SMOOTHING * (error - smoothedError_);
    const double catchUpFrames = static_cast<double>(SOUND_CATCH_UP_US) * rate_ / 1e6;
    stretch_ = std::fabs(smoothedError_) * 1e6 / rate_ <= static_cast<double>(SOUND_STEADY_US)
                   ? 1.0
                   : 1.0 + std::clamp(smoothedError_ / catchUpFrames, -MAX_SOUND_STRETCH, MAX_SOUND_STRETCH);
    return;
  }
  if (started_) ++jumps_;
  started_ = true;
  stretch_ = 1;
  smoothedError_ = 0;
  const double from = position_;
  position_ = std::round(target);
  const auto to = static_cast<int64_t>(position_);
  const int64_t windowEnd = windowStart_ + static_cast<int64_t>(window_.size() / channels_);
  const auto silenceFrames = static_cast<int64_t>(static_cast<double>(MAX_SOUND_SILENCE_US) * rate_ / 1e6);
  if (to < from && from - static_cast<double>(to) <= static_cast<double>(silenceFrames) && from >= 0) {
    // Back a little: silence until the clock is where the sound stood, and
    // the sound goes on from there.
    const auto stood = static_cast<int64_t>(std::floor(from));
    if (stood > windowEnd) {
      restartAt(stood);
    } else if (stood > windowStart_) {
      window_.erase(window_.begin(), window_.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(stood - windowStart_) * channels_));
      windowStart_ = stood;
    }
    return;
  }
  // Anywhere else the sound goes on from the clock's place: read again
  // unless the window holds it or the reader stands there.
  const int64_t at = std::max<int64_t>(to, 0);
  if (at < windowStart_ || at > windowEnd) restartAt(at);
}

void SoundFollower::restartAt(int64_t frame) {
  window_.clear();
  windowStart_ = frame;
  // A reader that cannot seek has no sound there: silence.
  ended_ = !reader_.seek(frame);
}

void SoundFollower::readUpTo(int64_t last) {
  while (!ended_ && windowStart_ + static_cast<int64_t>(window_.size() / channels_) <= last) {
    const size_t held = window_.size();
    window_.resize(held + READ_FRAMES * channels_);
    const size_t got = reader_.read(window_.data() + held, READ_FRAMES);
    window_.resize(held + got * channels_);
    if (got < READ_FRAMES) ended_ = true;
  }
}

float SoundFollower::sampleAt(double at, size_t c) {
  const auto frameValue = [&](int64_t i) {
    if (i < windowStart_) return 0.0f;
    readUpTo(i);
    const auto index = static_cast<size_t>(i - windowStart_) * channels_ + c;
    return index < window_.size() ? window_[index] : 0.0f;
  };
  const double whole = std::floor(at);
  const auto i = static_cast<int64_t>(whole);
  const float a = frameValue(i);
  const auto fraction = static_cast<float>(at - whole);
  if (fraction == 0.0f) return a;
  return a + (frameValue(i + 1) - a) * fraction;
}

}  // namespace platform
