#include "takes/autopilot.h"

#include <algorithm>
#include <climits>
#include <utility>

int32_t Autopilot::TakeClock::nowMs() {
  const int64_t now = static_cast<int64_t>((base ? *base : platform::programClock()).nowMs()) + offset;
  return static_cast<int32_t>(std::clamp<int64_t>(now, INT32_MIN, INT32_MAX));
}

Autopilot::Autopilot(std::shared_ptr<const Take> take, bool loop, platform::Clock* base)
    : take_(take ? std::move(take) : std::make_shared<const Take>()), loop_(loop) {
  clock_.base = base;
  // A round lasts the take, and at least past its last event.
  periodMs_ = std::max<int64_t>({take_->lengthMs, static_cast<int64_t>(take_->lastEventMs()) + 1, 1});
  if (take_->events.empty()) loop_ = false;
}

void Autopilot::beginTick() {
  if (started_) return;
  clock_.offset = 0;
  clock_.offset = static_cast<int64_t>(take_->start.clockMs) - clock_.nowMs();
}

int Autopilot::collect(int32_t nowMs, platform::KeyEventRecord* out, int capacity) {
  if (!started_) {
    started_ = true;
    firstTickMs_ = nowMs;
  }
  const int64_t since = static_cast<int64_t>(nowMs) - firstTickMs_;
  const auto& events = take_->events;
  int count = 0;
  for (;;) {
    if (next_ >= events.size()) {
      if (!loop_ || since < roundStartMs_ + periodMs_) break;
      roundStartMs_ += periodMs_;
      // After a long stall the rounds that fit in it are skipped whole.
      if (since - roundStartMs_ >= periodMs_) roundStartMs_ = since - (since - roundStartMs_) % periodMs_;
      next_ = 0;
    }
    const TakeEvent& event = events[next_];
    if (roundStartMs_ + event.ms > since) break;
    ++next_;
    if (count >= capacity || !out) continue;  // a full buffer loses the rest of the tick's records
    platform::KeyEventRecord& record = out[count++];
    record = platform::KeyEventRecord{};
    record.dwOfs = event.code;
    record.dwData = event.down ? platform::KEY_DOWN_BIT : 0;
    record.dwTimeStamp = static_cast<uint32_t>(nowMs);
  }
  if (soundPlayer_) {
    // Every round hears the sound from its start; within one, a clock
    // adjusted is followed.
    if (roundStartMs_ != soundRoundMs_ || !soundStarted_)
      soundPlayer_->startOver(soundStartUs());
    else
      soundPlayer_->setStartUs(soundStartUs());
    soundStarted_ = true;
    soundRoundMs_ = roundStartMs_;
  }
  return count;
}

int64_t Autopilot::soundStartUs() const {
  if (!started_ || !take_->sound) return 0;
  // The round began at the take's first tick of its own clock; the replay's
  // clock is the base moved on by the offset.
  const int64_t roundStartMs = firstTickMs_ + roundStartMs_ - take_->start.clockMs;
  return take_->sound->firstSampleUs + (roundStartMs - clock_.offset) * 1000;
}

BeatState Autopilot::beat(int32_t nowMs) {
  if (!started_) return BeatState();
  const int64_t since = static_cast<int64_t>(nowMs) - firstTickMs_;
  BeatState state = takeBeatAt(take_->beats, since - roundStartMs_);
  if (state.running) state.anchorUs += roundStartMs_ * 1000;
  return state;
}
