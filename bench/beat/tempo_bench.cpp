// The tempo analysis of the sound heard: onset detection on every hop and the
// tempo estimate the beat tracker makes of its last ten seconds twice a
// second. The times are per second of audio; a second of CPU for one is all
// of one core.
#include <benchmark/benchmark.h>

#include "backends/aubio/aubio_onset_detector.h"
#include "beat/tempo_estimator.h"
#include "drum_loops.h"

namespace {

constexpr int RATE = 44100;
constexpr size_t WINDOW = 1024;
constexpr size_t HOP = 512;
constexpr double WINDOW_SECONDS = 10.0;
constexpr int ESTIMATES_PER_SECOND = 2;

const std::vector<float>& music() {
  static const std::vector<float> samples =
      synthesiseDrumLoop({.style = DrumStyle::BREAKBEAT, .bpm = 137, .seconds = WINDOW_SECONDS});
  return samples;
}

std::vector<float> onsetValues() {
  auto detector = platform::aubio::AubioOnsetDetector::create(RATE, WINDOW, HOP);
  std::vector<float> values;
  for (size_t at = 0; at + HOP <= music().size(); at += HOP) values.push_back(detector->process(music().data() + at));
  return values;
}

// One second of audio through the onset detection.
void onsetDetectionPerSecond(benchmark::State& state) {
  auto detector = platform::aubio::AubioOnsetDetector::create(RATE, WINDOW, HOP);
  const size_t hops = RATE / HOP;
  size_t at = 0;
  for (auto _ : state) {
    for (size_t hop = 0; hop < hops; ++hop) {
      if (at + HOP > music().size()) at = 0;
      benchmark::DoNotOptimize(detector->process(music().data() + at));
      at += HOP;
    }
  }
}
BENCHMARK(onsetDetectionPerSecond)->Unit(benchmark::kMicrosecond);

// One estimate of a ten-second window of onset values.
void estimateTenSeconds(benchmark::State& state) {
  const std::vector<float> values = onsetValues();
  const TempoEstimator estimator(double(HOP) / RATE);
  for (auto _ : state) benchmark::DoNotOptimize(estimator.estimate(values.data(), values.size()));
}
BENCHMARK(estimateTenSeconds)->Unit(benchmark::kMicrosecond);

// What the beat tracker spends on a second of audio: its hops' onset values
// and two estimates of the window.
void analysisPerSecond(benchmark::State& state) {
  auto detector = platform::aubio::AubioOnsetDetector::create(RATE, WINDOW, HOP);
  const std::vector<float> values = onsetValues();
  const TempoEstimator estimator(double(HOP) / RATE);
  const size_t hops = RATE / HOP;
  size_t at = 0;
  for (auto _ : state) {
    for (size_t hop = 0; hop < hops; ++hop) {
      if (at + HOP > music().size()) at = 0;
      benchmark::DoNotOptimize(detector->process(music().data() + at));
      at += HOP;
    }
    for (int estimate = 0; estimate < ESTIMATES_PER_SECOND; ++estimate) {
      benchmark::DoNotOptimize(estimator.estimate(values.data(), values.size()));
    }
  }
}
BENCHMARK(analysisPerSecond)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
