/*
 * Feeds the tempo estimator made-up onset curves, one value per hop of time, and checks the tempo
 * and first beat it reads from them. The curves have strong hits on the beat and weaker ones
 * halfway, so taking the half beats for beats would double the tempo and fail. The other tests
 * spoil the curve or the hop and expect bad values to be skipped or nothing to be found.
 */
#include "beat/tempo_estimator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double HOP = 0.01;

// Onset values of a hit every beat from firstBeat on, a weaker one between.
std::vector<float> pulses(double bpm, double seconds, double firstBeat) {
  std::vector<float> values(size_t(seconds / HOP), 0.0f);
  const double beat = 60.0 / bpm;
  for (double at = firstBeat; at < seconds; at += beat) {
    values[size_t(std::lround(at / HOP))] = 1.0f;
    // At 123 BPM from 0.31 s a beat lasts 0.488 s, so the first weak hit lies at 0.554 s, index
    // 55. After the last beat it may lie past the end, hence the bound.
    const auto between = size_t(std::lround((at + beat / 2) / HOP));
    if (between < values.size()) values[between] = 0.3f;
  }
  return values;
}

TEST(TempoEstimator, ReadsTempoAndFirstBeatOfPulses) {
  const std::vector<float> values = pulses(123.0, 10.0, 0.31);
  const TempoEstimate estimate = TempoEstimator(HOP).estimate(values.data(), values.size());
  ASSERT_TRUE(estimate.found);
  EXPECT_NEAR(estimate.bpm, 123.0, 0.5);
  EXPECT_NEAR(estimate.firstBeatSeconds, 0.31, 2 * HOP);
}

// A backend's values may be broken: what is not a finite, positive value
// counts as none.
TEST(TempoEstimator, SkipsValuesThatAreNoOnsets) {
  std::vector<float> values = pulses(97.0, 10.0, 0.05);
  // Steps of 53 from 7 turn through all three kinds: index 7 gets minus infinity, 60 NaN, 113 -5,
  // and so on.
  for (size_t i = 7; i < values.size(); i += 53) {
    values[i] = i % 3 == 0 ? std::numeric_limits<float>::quiet_NaN()
                : i % 3 == 1 ? -std::numeric_limits<float>::infinity()
                             : -5.0f;
  }
  const TempoEstimate estimate = TempoEstimator(HOP).estimate(values.data(), values.size());
  ASSERT_TRUE(estimate.found);
  EXPECT_NEAR(estimate.bpm, 97.0, 0.5);
}

TEST(TempoEstimator, NothingToTellFindsNothing) {
  // The rows with a bad hop use this regular curve, so that the hop is what must be refused.
  const std::vector<float> beats = pulses(120.0, 10.0, 0.0);
  const std::vector<float> flat(1000, 0.25f);
  const std::vector<float> nan(1000, std::numeric_limits<float>::quiet_NaN());
  const struct {
    const char* what;
    double hop;
    const float* values;
    size_t count;
  } cases[] = {
      {"no values", HOP, nullptr, 1000},
      {"too short", HOP, beats.data(), size_t(TempoEstimator::MIN_SECONDS / HOP) - 1},
      {"a constant", HOP, flat.data(), flat.size()},
      {"all NaN", HOP, nan.data(), nan.size()},
      {"no hop", 0.0, beats.data(), beats.size()},
      {"a negative hop", -HOP, beats.data(), beats.size()},
      {"a NaN hop", std::numeric_limits<double>::quiet_NaN(), beats.data(), beats.size()},
      {"an infinite hop", std::numeric_limits<double>::infinity(), beats.data(), beats.size()},
      {"hops longer than half the fastest beat", 0.2, beats.data(), beats.size()},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(TempoEstimator(c.hop).estimate(c.values, c.count).found) << c.what;
  }
}

}  // namespace
