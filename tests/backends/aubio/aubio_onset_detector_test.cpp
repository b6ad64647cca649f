#include <gtest/gtest.h>

#include <algorithm>

#include "backends/aubio/aubio_onset_detector.h"
#include "drum_loops.h"
#include "onset_values.h"

using platform::aubio::AubioOnsetDetectorBackend;

// The tempo's first beat counts value i as heard at i hops: a hit's peak
// must fall there.
TEST(AubioOnsetDetector, PeaksAtTheHopOfAHit) {
  constexpr int RATE = 44100;
  constexpr size_t HOP = 512;
  AubioOnsetDetectorBackend backend;
  auto detector = backend.create(RATE, 2 * HOP, HOP);
  ASSERT_NE(detector, nullptr);
  EXPECT_EQ(detector->hopSize(), HOP);
  // One bar at 60 BPM from 0.5 s: the kick alone on the first beat.
  const std::vector<float> samples = synthesiseDrumLoop(
      {.style = DrumStyle::FOUR_ON_THE_FLOOR, .bpm = 60, .seconds = 0.9, .firstBeatSeconds = 0.5, .sampleRate = RATE});
  const std::vector<float> values = onsetValuesOf(*detector, samples);
  const auto peak = size_t(std::max_element(values.begin(), values.end()) - values.begin());
  EXPECT_NEAR(double(peak) * HOP / RATE, 0.5, 1.5 * HOP / RATE);
  EXPECT_GT(values[peak], 0.0f);
  EXPECT_EQ(*std::min_element(values.begin(), values.begin() + ptrdiff_t(peak) - 2), 0.0f);
}

TEST(AubioOnsetDetector, RefusesSizesItCannotAnalyse) {
  AubioOnsetDetectorBackend backend;
  const struct {
    int rate;
    size_t window, hop;
  } refused[] = {{44100, 1024, 0}, {44100, 256, 512}, {44100, 1, 1}, {0, 1024, 512}, {-48000, 1024, 512}};
  for (const auto& sizes : refused) {
    EXPECT_EQ(backend.create(sizes.rate, sizes.window, sizes.hop), nullptr)
        << sizes.rate << ' ' << sizes.window << ' ' << sizes.hop;
  }
  EXPECT_NE(backend.create(48000, 1000, 480), nullptr) << "any size, not only powers of two";
}
