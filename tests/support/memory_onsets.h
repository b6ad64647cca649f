#pragma once
#include <atomic>
#include <cmath>
#include <cstddef>
#include <memory>

#include "platform/onset_detector.h"

namespace platform::memory {

// The onset analysis at its plainest: a hop's value is how much louder it is
// than the hop before (its mean absolute sample, rises only).
class MemoryOnsetDetector : public OnsetDetector {
 public:
  explicit MemoryOnsetDetector(size_t hop) : hop_(hop) {}
  size_t hopSize() const override { return hop_; }
  float process(const float* hop) override {
    float level = 0.0f;
    for (size_t i = 0; i < hop_; ++i) level += std::fabs(hop[i]);
    level /= static_cast<float>(hop_);
    const float rise = level > last_ ? level - last_ : 0.0f;
    last_ = level;
    return rise;
  }

 private:
  size_t hop_;
  float last_ = 0.0f;
};

class MemoryOnsetBackend : public OnsetDetectorBackend {
 public:
  std::unique_ptr<OnsetDetector> create(int sampleRate, size_t windowSize, size_t hopSize) override {
    ++created;
    if (sampleRate <= 0 || hopSize == 0 || windowSize < hopSize) return nullptr;
    return std::make_unique<MemoryOnsetDetector>(hopSize);
  }
  std::atomic<int> created{0};  // made on the analysis thread
};

}  // namespace platform::memory
