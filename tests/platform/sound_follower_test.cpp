// The sound follower against a manual clock: an output that takes frames at
// its own pace, a clock that runs with it, faster or slower, or jumps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound_follower.h"

using platform::AudioFileReader;
using platform::SoundFollower;

namespace {

constexpr int RATE = 48000;
constexpr int64_t DELAY_US = 20'000;  // the output's buffering
constexpr size_t FILL_FRAMES = 480;   // 10 ms a fill
constexpr double SCALE = 1.0 / (1 << 20);

// A stereo sound whose frame f is (f + 1) * SCALE on the left and its
// negative on the right: exact in a float, never 0, so a frame heard tells
// where in the sound it came from and silence is 0.
class RampReader : public AudioFileReader {
 public:
  explicit RampReader(int64_t frames) : frames_(frames) {}
  int sampleRate() const override { return RATE; }
  int channels() const override { return 2; }
  const std::string& error() const override { return error_; }
  size_t read(float* out, size_t frames) override {
    size_t n = 0;
    for (; n < frames && at_ < frames_; ++n, ++at_) {
      out[2 * n] = static_cast<float>(static_cast<double>(at_ + 1) * SCALE);
      out[2 * n + 1] = -out[2 * n];
    }
    return n;
  }
  bool seek(int64_t frame) override {
    seeks.push_back(frame);
    at_ = frame;
    return true;
  }
  std::vector<int64_t> seeks;

 private:
  int64_t frames_;
  int64_t at_ = 0;
  std::string error_;
};

// The sound's frame a heard sample came from (fractional where resampled);
// -1 for silence.
double soundFrame(float heard) { return heard == 0.0f ? -1.0 : static_cast<double>(heard) / SCALE - 1.0; }

// An output taking FILL_FRAMES at a time, with the clock read at each fill.
struct Playout {
  explicit Playout(int64_t soundFrames = 20 * RATE) : reader(soundFrames), follower(reader) {}

  RampReader reader;
  SoundFollower follower;
  int64_t outputFrames = 0;
  double clockSpeed = 1.0;  // clock microseconds per microsecond of output
  int64_t clockBaseUs = 1'000'000;
  std::vector<float> left;  // every frame heard, left channel
  double worstErrorUs = 0;  // the largest |heard - clock| at a fill's start, where sound plays
  bool balanced = true;     // the right channel always the left's negative

  int64_t nowUs() const {
    return clockBaseUs + std::llround(static_cast<double>(outputFrames) * 1e6 / RATE * clockSpeed);
  }
  void fill(size_t fills = 1) {
    std::vector<float> out(FILL_FRAMES * 2);
    for (size_t f = 0; f < fills; ++f) {
      const int64_t now = nowUs();
      follower.fill(now, DELAY_US, out.data(), FILL_FRAMES);
      for (size_t i = 0; i < FILL_FRAMES; ++i) {
        left.push_back(out[2 * i]);
        if (out[2 * i + 1] != -out[2 * i]) balanced = false;
      }
      const double target = static_cast<double>(now + DELAY_US - follower.startUs()) * RATE / 1e6;
      if (const double heard = soundFrame(out[0]); heard >= 0)
        worstErrorUs = std::max(worstErrorUs, std::fabs(heard - target) * 1e6 / RATE);
      outputFrames += static_cast<int64_t>(FILL_FRAMES);
    }
  }
  // Index in left of the first frame heard from the sound, or -1.
  int64_t firstSound() const {
    for (size_t i = 0; i < left.size(); ++i)
      if (left[i] != 0.0f) return static_cast<int64_t>(i);
    return -1;
  }
};

TEST(SoundFollower, AClockInStepPlaysTheSoundExactlyFromWhereItSaysThenSilenceAfterTheEnd) {
  struct Case {
    const char* name;
    int64_t startAfterUs;    // frame 0's moment, from the first fill's clock reading
    int64_t firstFrame;      // the sound's frame first heard
    int64_t silenceFrames;   // output frames before it
    std::vector<int64_t> seeks;
    int64_t preparedUs = -1;  // how long before the first fill it was prepared
  } const cases[] = {
      {"frame 0 heard as the output starts", DELAY_US, 0, 0, {}},
      {"frame 0 half a second later", DELAY_US + 500'000, 0, RATE / 2, {}},
      {"started 3 s ago: from the middle", DELAY_US - 3'000'000, 3 * RATE, 0, {3 * RATE}},
      // Sought before the output runs, placed by the clock when it does.
      {"started 3 s ago, prepared 5 ms before", DELAY_US - 3'000'000, 3 * RATE, 0, {3 * RATE - RATE / 200}, 5'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int64_t soundFrames = 5 * RATE;
    Playout p(soundFrames);
    p.follower.setStartUs(p.clockBaseUs + c.startAfterUs);
    if (c.preparedUs >= 0) {
      p.follower.prepare(p.clockBaseUs - c.preparedUs, DELAY_US);
      EXPECT_EQ(p.reader.seeks, c.seeks);
    }
    p.fill(700);  // 7 s: past the sound's end
    EXPECT_EQ(p.firstSound(), c.silenceFrames);
    EXPECT_EQ(p.reader.seeks, c.seeks);
    EXPECT_EQ(p.follower.jumps(), 0u);
    EXPECT_TRUE(p.balanced);
    // Every frame from the first heard to the end, in order, untouched.
    const int64_t last = c.silenceFrames + soundFrames - c.firstFrame;
    for (int64_t i = c.silenceFrames; i < last; ++i)
      ASSERT_EQ(soundFrame(p.left[static_cast<size_t>(i)]), static_cast<double>(c.firstFrame + i - c.silenceFrames)) << i;
    for (size_t i = static_cast<size_t>(last); i < p.left.size(); ++i) ASSERT_EQ(p.left[i], 0.0f) << i;
  }
}

TEST(SoundFollower, ASlowDriftIsTakenBackByResamplingAndAFastOneByJumpsWithinAFrame) {
  struct Case {
    double clockSpeed;
    bool jumps;
  } const cases[] = {{1.003, false}, {0.997, false}, {1.0045, false}, {1.02, true}, {0.98, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clockSpeed);
    Playout p;
    p.clockSpeed = c.clockSpeed;
    p.follower.setStartUs(p.clockBaseUs + DELAY_US);
    p.fill(200);
    double settledWorst = 0;
    double lowest = 2, highest = 0;
    for (int f = 0; f < 800; ++f) {
      p.worstErrorUs = 0;
      p.fill();
      settledWorst = std::max(settledWorst, p.worstErrorUs);
      lowest = std::min(lowest, p.follower.stretch());
      highest = std::max(highest, p.follower.stretch());
    }
    // Never a frame of the picture away, and a drift the stretch can take
    // stays within a few milliseconds.
    EXPECT_LE(settledWorst, static_cast<double>(platform::SOUND_JUMP_US));
    EXPECT_GE(lowest, 1 - platform::MAX_SOUND_STRETCH);
    EXPECT_LE(highest, 1 + platform::MAX_SOUND_STRETCH);
    EXPECT_EQ(p.follower.jumps() > 0, c.jumps);
    if (!c.jumps) {
      EXPECT_LT(settledWorst, 3000.0);
      // It plays faster for a faster clock, slower for a slower one.
      EXPECT_EQ(highest > 1, c.clockSpeed > 1);
      EXPECT_EQ(lowest < 1, c.clockSpeed < 1);
      // Resampled, the sound still runs on without a gap or a step back, to
      // within the stretch and what a float holds of the ramp there.
      for (size_t i = 1; i < p.left.size(); ++i) {
        const double step = soundFrame(p.left[i]) - soundFrame(p.left[i - 1]);
        ASSERT_NEAR(step, 1.0, 0.006 + 3e-7 * soundFrame(p.left[i])) << i;
      }
    }
  }
}

TEST(SoundFollower, TheClocksStartMovedSkipsForwardOrGoesSilentOrReadsAgain) {
  struct Case {
    const char* name;
    int64_t shiftUs;       // added to frame 0's moment
    int64_t silenceFrames; // output frames of silence after the jump
    int64_t moveFrames;    // where the sound goes on, against where it stood
    bool seeks;
  } const cases[] = {
      {"forwards 2 s: skipped", -2'000'000, 0, 2 * RATE, true},
      {"back 0.3 s: silence, then on from where it stood", 300'000, 3 * RATE / 10, 0, false},
      {"back 3 s: read again from there", 3'000'000, 0, -3 * RATE, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Playout p;
    p.follower.setStartUs(p.clockBaseUs + DELAY_US - 4'000'000);  // from 4 s in
    p.fill(100);
    const double stood = p.follower.position();
    const size_t before = p.left.size();
    const size_t seeks = p.reader.seeks.size();
    p.follower.setStartUs(p.follower.startUs() + c.shiftUs);
    p.worstErrorUs = 0;
    p.fill(100);
    EXPECT_EQ(p.follower.jumps(), 1u);
    EXPECT_EQ(p.reader.seeks.size() > seeks, c.seeks);
    for (int64_t i = 0; i < c.silenceFrames; ++i) ASSERT_EQ(p.left[before + static_cast<size_t>(i)], 0.0f) << i;
    EXPECT_EQ(soundFrame(p.left[before + static_cast<size_t>(c.silenceFrames)]), stood + static_cast<double>(c.moveFrames));
    EXPECT_LE(p.worstErrorUs, 1e6 / RATE);
    EXPECT_TRUE(p.balanced);
  }
}

}  // namespace
