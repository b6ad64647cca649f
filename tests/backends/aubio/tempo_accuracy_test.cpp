/*
 * Runs tempo estimation from samples to result and compares it with numbers known in advance. A
 * drum loop is synthesised from a chosen tempo and first beat, estimateOf turns its samples into
 * one onset value per hop, and the estimator reads tempo and first beat back from that row of
 * values. Noise, a steady tone, silence and a very short loop go the same way and must yield no
 * tempo. Each estimate creates its own detector, so no detector object is shared between cases.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "backends/aubio/aubio_onset_detector.h"
#include "beat/tempo_estimator.h"
#include "drum_loops.h"
#include "onset_values.h"

namespace {

constexpr int RATE = 44100;
constexpr size_t HOP = 512;
// The analysis window the beat tracker slides over the music.
constexpr double SECONDS = 10.0;
constexpr double BPM_TOLERANCE = 0.5;
// Less than two hops at the default rate: a hop lasts 512 / 44100 s, about 11.6 ms.
constexpr double FIRST_BEAT_TOLERANCE = 0.02;

// The rate must be the one the samples were made at, since it sets the time each value stands for.
// Ten seconds at the defaults are 441000 samples, giving 861 values; the last 168 samples fill no
// hop and are left out.
TempoEstimate estimateOf(const std::vector<float>& samples, int rate = RATE, size_t hop = HOP) {
  auto detector = platform::aubio::AubioOnsetDetector::create(rate, 2 * hop, hop);
  const std::vector<float> values = onsetValuesOf(*detector, samples);
  // The cast matters: 512 / 44100 in integers would be 0.
  return TempoEstimator(double(hop) / rate).estimate(values.data(), values.size());
}

struct Case {
  DrumStyle style;
  double bpm;
};

// GoogleTest finds this by argument-dependent lookup and names a failing case by style and tempo
// instead of dumping its bytes.
std::ostream& operator<<(std::ostream& out, const Case& c) { return out << drumStyleName(c.style) << ' ' << c.bpm; }

// Only the TEST_P cases use this fixture. Their instances register as Styles/TempoAccuracy, so the
// plain TEST cases can carry the same suite name.
class TempoAccuracy : public ::testing::TestWithParam<Case> {};

TEST_P(TempoAccuracy, FindsTheNamedTempoAndTheFirstBeat) {
  const Case& c = GetParam();
  // About 11.8 hops in, so the beat does not fall on a hop boundary, and still shorter than one
  // beat at 180 BPM (0.333 s).
  const double firstBeat = 0.137;
  const TempoEstimate estimate = estimateOf(synthesiseDrumLoop(
      {.style = c.style, .bpm = c.bpm, .seconds = SECONDS, .firstBeatSeconds = firstBeat, .seed = uint32_t(c.bpm)}));
  ASSERT_TRUE(estimate.found);
  EXPECT_NEAR(estimate.bpm, c.bpm, BPM_TOLERANCE);
  EXPECT_NEAR(estimate.firstBeatSeconds, firstBeat, FIRST_BEAT_TOLERANCE);
  EXPECT_GT(estimate.confidence, 0.0);
  EXPECT_LE(estimate.confidence, 1.0);
}

// The named styles, and each where its double or its one and a half also
// lies in the range.
INSTANTIATE_TEST_SUITE_P(
    Styles, TempoAccuracy,
    ::testing::Values(Case{DrumStyle::FOUR_ON_THE_FLOOR, 120}, Case{DrumStyle::FOUR_ON_THE_FLOOR, 128},
                      Case{DrumStyle::FOUR_ON_THE_FLOOR, 86}, Case{DrumStyle::FOUR_ON_THE_FLOOR, 178},
                      Case{DrumStyle::BREAKBEAT, 100}, Case{DrumStyle::BREAKBEAT, 140}, Case{DrumStyle::BREAKBEAT, 88},
                      Case{DrumStyle::BREAKBEAT, 165}, Case{DrumStyle::HALF_TIME_DNB, 170},
                      Case{DrumStyle::HALF_TIME_DNB, 174}, Case{DrumStyle::HALF_TIME_DNB, 180},
                      Case{DrumStyle::SWUNG_HIP_HOP, 85}, Case{DrumStyle::SWUNG_HIP_HOP, 90},
                      Case{DrumStyle::SWUNG_HIP_HOP, 95}, Case{DrumStyle::SWUNG_HIP_HOP, 110}));

// Every few BPM over each style's tempi, music starting anywhere in the first
// beat: no tempo halved, doubled or taken three to two.
TEST(TempoAccuracy, HoldsOverEachStylesTempi) {
  struct Range {
    DrumStyle style;
    double from, to;
  };
  std::ostringstream misses;
  for (const Range& range : {Range{DrumStyle::FOUR_ON_THE_FLOOR, 85, 180}, Range{DrumStyle::BREAKBEAT, 85, 180},
                             Range{DrumStyle::HALF_TIME_DNB, 160, 180}, Range{DrumStyle::SWUNG_HIP_HOP, 85, 120}}) {
    for (double bpm = range.from; bpm <= range.to; bpm += 4.7) {
      // Varies the start with the tempo but keeps it below one beat: at 85 BPM, 1.1645 modulo
      // 0.7059 gives 0.459 s.
      const double firstBeat = std::fmod(bpm * 0.0137, 60.0 / bpm);
      const TempoEstimate estimate = estimateOf(synthesiseDrumLoop(
          {.style = range.style, .bpm = bpm, .seconds = SECONDS, .firstBeatSeconds = firstBeat, .seed = 7}));
      if (!estimate.found || std::abs(estimate.bpm - bpm) > BPM_TOLERANCE ||
          std::abs(estimate.firstBeatSeconds - firstBeat) > FIRST_BEAT_TOLERANCE) {
        misses << drumStyleName(range.style) << ' ' << bpm << " BPM from " << firstBeat << " s: "
               << (estimate.found ? "" : "not found, ") << estimate.bpm << " BPM from " << estimate.firstBeatSeconds
               << " s\n";
      }
    }
  }
  // Misses are gathered rather than asserted one by one, so a single failure lists every tempo
  // that went wrong.
  EXPECT_EQ(misses.str(), "");
}

// The beat tracker's hop follows the capture's rate: the same hop in time.
TEST(TempoAccuracy, TheRateDoesNotChangeTheTempo) {
  // The hops last 11.6, 10.7 and 10.7 ms.
  const struct {
    int rate;
    size_t hop;
  } cases[] = {{22050, 256}, {48000, 512}, {96000, 1024}};
  for (const auto& c : cases) {
    const TempoEstimate estimate = estimateOf(synthesiseDrumLoop({.style = DrumStyle::HALF_TIME_DNB, .bpm = 172,
                                                                  .seconds = SECONDS, .firstBeatSeconds = 0.2,
                                                                  .sampleRate = c.rate}),
                                              c.rate, c.hop);
    ASSERT_TRUE(estimate.found) << c.rate;
    EXPECT_NEAR(estimate.bpm, 172, BPM_TOLERANCE) << c.rate;
    EXPECT_NEAR(estimate.firstBeatSeconds, 0.2, FIRST_BEAT_TOLERANCE) << c.rate;
  }
}

TEST(TempoAccuracy, AWholeSongIsAsExactAsAWindow) {
  const TempoEstimate estimate = estimateOf(
      synthesiseDrumLoop({.style = DrumStyle::BREAKBEAT, .bpm = 163.3, .seconds = 60.0, .firstBeatSeconds = 0.25}));
  ASSERT_TRUE(estimate.found);
  // Ten times tighter than for a window: over 60 s, an error of 0.05 BPM already shifts the last
  // beat by about 18 ms.
  EXPECT_NEAR(estimate.bpm, 163.3, 0.05);
  EXPECT_NEAR(estimate.firstBeatSeconds, 0.25, FIRST_BEAT_TOLERANCE);
}

TEST(TempoAccuracy, NoBeatNoTempo) {
  std::mt19937 random(5);
  std::uniform_real_distribution<float> white(-0.5f, 0.5f);
  std::vector<float> noise(size_t(SECONDS * RATE));
  for (float& sample : noise) sample = white(random);
  std::vector<float> tone(size_t(SECONDS * RATE));
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * float(std::sin(2.0 * 3.14159265 * 440.0 * double(i) / RATE));
  // The same style and tempo are found at full length above, so here only the length can be the
  // ground for refusal.
  std::vector<float> shortLoop =
      synthesiseDrumLoop({.style = DrumStyle::FOUR_ON_THE_FLOOR, .bpm = 120, .seconds = TempoEstimator::MIN_SECONDS - 0.1});
  const struct {
    const char* what;
    std::vector<float> samples;
  } cases[] = {{"silence", std::vector<float>(size_t(SECONDS * RATE), 0.0f)},
               {"white noise", noise},
               {"a steady tone", tone},
               {"a loop shorter than the least", shortLoop}};
  for (const auto& c : cases) EXPECT_FALSE(estimateOf(c.samples).found) << c.what;
}

}  // namespace
