#pragma once
#include <vector>

#include "platform/onset_detector.h"

// The detector's value for each whole hop of samples.
inline std::vector<float> onsetValuesOf(platform::OnsetDetector& detector, const std::vector<float>& samples) {
  std::vector<float> values;
  const size_t hop = detector.hopSize();
  for (size_t at = 0; at + hop <= samples.size(); at += hop) values.push_back(detector.process(samples.data() + at));
  return values;
}
