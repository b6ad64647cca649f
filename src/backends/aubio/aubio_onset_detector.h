#pragma once
#include <cstddef>
#include <memory>

#include "platform/onset_detector.h"

namespace platform::aubio {

// The onset detection function for tempo: aubio's phase vocoder and its
// spectral flux ("specflux") on log-compressed magnitudes, the low bins
// weighted up. The flux counts only rising energy, bin by bin, so each drum
// hit gives one sharp peak whatever its band, and neither a loud sustained
// note nor a decaying tail adds to it (the energy and HFC descriptors rise
// with loudness; complex domain and phase deviation also fire on steady
// pitched sound). The log keeps the hats, whose places tell the beat's
// subdivision, from being drowned by the kick; the low weighting keeps the
// kicks and snares, which tell where the beat is, above the hats.
class AubioOnsetDetector : public OnsetDetector {
 public:
  // nullptr when aubio refuses the sizes.
  static std::unique_ptr<AubioOnsetDetector> create(int sampleRate, size_t windowSize, size_t hopSize);
  ~AubioOnsetDetector() override;
  AubioOnsetDetector(const AubioOnsetDetector&) = delete;
  AubioOnsetDetector& operator=(const AubioOnsetDetector&) = delete;

  size_t hopSize() const override { return hopSize_; }
  float process(const float* hop) override;

  struct Objects;  // aubio's, known only to create
  AubioOnsetDetector(std::unique_ptr<Objects> objects, size_t hopSize);

 private:
  std::unique_ptr<Objects> objects_;
  size_t hopSize_;
};

class AubioOnsetDetectorBackend : public OnsetDetectorBackend {
 public:
  std::unique_ptr<OnsetDetector> create(int sampleRate, size_t windowSize, size_t hopSize) override;
};

}  // namespace platform::aubio
