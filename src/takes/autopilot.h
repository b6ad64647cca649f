#pragma once
#include <cstdint>
#include <memory>

#include "perform/key_record_taps.h"
#include "platform/clock.h"
#include "platform/keyboard_device.h"
#include "takes/take.h"
#include "takes/take_sound_player.h"

// Plays a take's key records into a live performance: each reaches the
// keymap at the first tick at least its time after the performance's first
// tick, in take order, ahead of what the performer plays in that tick, and
// at most INPUT_BUFFER_SIZE in one tick (the rest are lost, as on a full
// device buffer), so a replay at the take's tick rate sees what its render
// shows. Looping starts the events over after the take's length, without
// touching the state they left. The take's beat lines give the beat of each
// tick; a later round's beats move with its start, so every round lands on
// its beats as the first did.
//
// The take's sound, given a player, is heard where it was heard when the
// take was played: its first sample at firstSampleUs of the take's clock,
// and again with every round of a loop.
//
// The replay's clips run by the autopilot's clock: the underlying clock moved
// so that the first tick falls on the take's own first tick, which keeps every
// clip, the restored layers included, on the very frames of its render.
class Autopilot : public KeyRecordFeed {
 public:
  // base: the clock under the replay's; nullptr for the program clock.
  Autopilot(std::shared_ptr<const Take> take, bool loop, platform::Clock* base = nullptr);
  ~Autopilot() override = default;
  Autopilot(const Autopilot&) = delete;
  Autopilot& operator=(const Autopilot&) = delete;

  // The clock the replay's keymap plays its clips by.
  platform::Clock& clock() { return clock_; }
  // Called first in every tick; the first call sets the clock.
  void beginTick() override;
  // The records due at this tick (nowMs on clock()) into out, which has room
  // for capacity; their count.
  int collect(int32_t nowMs, platform::KeyEventRecord* out, int capacity) override;
  // The take's beat at this tick (nowMs as collect had it), its anchor on
  // clock().
  BeatState beat(int32_t nowMs) override;
  // Every event played and no loop to come.
  bool finished() const { return !loop_ && next_ >= take_->events.size(); }
  bool loops() const { return loop_; }

  // Plays the take's sound on player from the first tick on; the player
  // stops with the autopilot.
  void playSound(std::unique_ptr<TakeSoundPlayer> player) { soundPlayer_ = std::move(player); }
  // The time on the base clock, in microseconds, at which the take's sound
  // starts in this round; 0 before the first tick and for a silent take.
  int64_t soundStartUs() const;

 private:
  class TakeClock : public platform::Clock {
   public:
    int32_t nowMs() override;
    platform::Clock* base = nullptr;
    int64_t offset = 0;
  };

  std::shared_ptr<const Take> take_;
  TakeClock clock_;
  bool loop_;
  bool started_ = false;
  int64_t firstTickMs_ = 0;
  int64_t roundStartMs_ = 0;  // from the first tick, where this round of a loop began
  int64_t periodMs_ = 1;
  size_t next_ = 0;
  std::unique_ptr<TakeSoundPlayer> soundPlayer_;
  bool soundStarted_ = false;
  int64_t soundRoundMs_ = 0;  // the round the sound was last started for
};
