#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio_file_decoder.h"

namespace platform {

// How far the sound heard may stray from where the clock says it is: one
// picture at 60 frames a second. Past it the sound jumps.
constexpr int64_t SOUND_JUMP_US = 16'667;
// Within this the sound plays at its own rate: what a device's buffering
// makes a measured delay wobble by is not taken for drift.
constexpr int64_t SOUND_STEADY_US = 1'000;
// A drift is taken back over about this long...
constexpr int64_t SOUND_CATCH_UP_US = 500'000;
// ...by playing at most this much faster or slower.
constexpr double MAX_SOUND_STRETCH = 0.005;
// A jump back up to this long is silence until the clock is back where the
// sound stands; a longer one reads the sound again from the earlier place.
constexpr int64_t MAX_SOUND_SILENCE_US = 1'000'000;

// Keeps a sound in step with a clock: given the clock's time at which the
// sound's frame 0 is to be heard, it fills each stretch of output with the
// sound from where the clock says, read from reader. A small drift (the
// device's rate against the clock's) it takes back by resampling by up to
// MAX_SOUND_STRETCH; a jump (the clock's start moved) by skipping the sound
// forward, or playing silence for a short jump back, so that what is heard
// stays within SOUND_JUMP_US of the clock. Before frame 0 and after the
// sound's end it fills silence. Pure: the caller passes the clock's readings.
class SoundFollower {
 public:
  // reader stands at its frame 0 and outlives the follower; it gives frames
  // of reader.channels() at reader.sampleRate(), the output's rate.
  explicit SoundFollower(AudioFileReader& reader);

  // The clock's time, in microseconds, at which frame 0 is to be heard.
  void setStartUs(int64_t startUs) { startUs_ = startUs; }
  int64_t startUs() const { return startUs_; }

  // Fills frames interleaved frames of out, the first of which will be heard
  // delayUs after nowUs.
  void fill(int64_t nowUs, int64_t delayUs, float* out, size_t frames);
  // Before the first fill: reads ahead from where the clock says the sound
  // will stand then, so that a sound begun earlier is sought in before the
  // output runs, and the first fill soon after takes no longer than the
  // others and places the sound where the clock is by then.
  void prepare(int64_t nowUs, int64_t delayUs);

  // The frame of the sound (fractional while resampling) that goes out next.
  double position() const { return position_; }
  // Frames of the sound per output frame in the last fill: 1, or up to
  // MAX_SOUND_STRETCH either side of it.
  double stretch() const { return stretch_; }
  uint64_t jumps() const { return jumps_; }

 private:
  // Where the sound should stand for an output frame heard at heardUs.
  double targetFor(int64_t heardUs) const;
  void steer(double target);
  // Reading goes on from frame: the window emptied there.
  void restartAt(int64_t frame);
  // The window holds frames up to and including last, or the sound ended.
  void readUpTo(int64_t last);
  // The value of channel c at the sound's frame at (fractional).
  float sampleAt(double at, size_t c);

  AudioFileReader& reader_;
  const int rate_;
  const size_t channels_;
  int64_t startUs_ = 0;
  bool started_ = false;
  double position_ = 0;
  double stretch_ = 1;
  double smoothedError_ = 0;  // frames the sound lags the clock by, averaged over fills
  uint64_t jumps_ = 0;
  // The sound's frames from windowStart_ on, as read.
  std::vector<float> window_;
  int64_t windowStart_ = 0;
  bool ended_ = false;  // the reader has nothing past the window
};

}  // namespace platform
