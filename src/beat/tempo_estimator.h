#pragma once
#include <cstddef>

// The tempo of a stretch of music from its onset detection values (one per
// hop, platform/onset_detector.h): the tempo between MIN_TEMPO_BPM and
// MAX_TEMPO_BPM a musician would name for it, and where its first beat
// falls. Pure: the same values give the same answer on any thread.
struct TempoEstimate {
  bool found = false;
  double bpm = 0.0;
  double firstBeatSeconds = 0.0;  // the first beat heard, from the first value's hop
  double confidence = 0.0;        // 0..1, how clearly one tempo stands out
};

class TempoEstimator {
 public:
  static constexpr double MIN_TEMPO_BPM = 85.0;
  static constexpr double MAX_TEMPO_BPM = 180.0;
  // Fewer values than this span give found=false: four beats at the slowest
  // tempo, and a little.
  static constexpr double MIN_SECONDS = 3.0;

  // hopSeconds: the time from one value to the next.
  explicit TempoEstimator(double hopSeconds);
  TempoEstimate estimate(const float* novelty, size_t count) const;

 private:
  double hopSeconds_;
};
