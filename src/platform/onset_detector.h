#pragma once
#include <cstddef>
#include <memory>

namespace platform {

// How much a sound changes from one hop to the next (an onset detection
// function): one value per hop of samples, large where a note or a drum
// begins.
class OnsetDetector {
 public:
  virtual ~OnsetDetector() = default;
  virtual size_t hopSize() const = 0;
  // One hop of hopSize() mono samples; the detection value for it.
  virtual float process(const float* hop) = 0;
};

class OnsetDetectorBackend {
 public:
  virtual ~OnsetDetectorBackend() = default;
  // nullptr when the analysis cannot be made for these sizes.
  virtual std::unique_ptr<OnsetDetector> create(int sampleRate, size_t windowSize, size_t hopSize) = 0;
};

}  // namespace platform
