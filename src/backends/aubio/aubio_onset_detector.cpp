#include "backends/aubio/aubio_onset_detector.h"

#include <aubio/aubio.h>

#include <algorithm>
#include <vector>

namespace platform::aubio {

namespace {

// log(1 + LOG_COMPRESSION * magnitude) before the flux, for a window of
// LOG_WINDOW samples (a magnitude grows with the window).
constexpr double LOG_COMPRESSION = 10.0;
constexpr double LOG_WINDOW = 1024.0;
// The log magnitude at f Hz counts 1 / (1 + f / LOW_WEIGHT_HZ): a hat's rise
// spreads over hundreds of bins, a kick's over a few, and the beat is where
// the kicks and snares are.
constexpr double LOW_WEIGHT_HZ = 700.0;

}  // namespace

struct AubioOnsetDetector::Objects {
  aubio_pvoc_t* vocoder = nullptr;
  aubio_specdesc_t* flux = nullptr;
  fvec_t* input = nullptr;
  cvec_t* spectrum = nullptr;
  fvec_t* value = nullptr;
  smpl_t compression = 0;
  std::vector<smpl_t> binWeights;

  ~Objects() {
    if (value) del_fvec(value);
    if (spectrum) del_cvec(spectrum);
    if (input) del_fvec(input);
    if (flux) del_aubio_specdesc(flux);
    if (vocoder) del_aubio_pvoc(vocoder);
  }
};

std::unique_ptr<AubioOnsetDetector> AubioOnsetDetector::create(int sampleRate, size_t windowSize, size_t hopSize) {
  // aubio's phase vocoder wants a window of at least two samples, no smaller
  // than the hop; it prints its own complaint otherwise, so refuse first.
  if (sampleRate <= 0 || hopSize == 0 || windowSize < 2 || windowSize < hopSize || windowSize > (1u << 20)) {
    return nullptr;
  }
  auto objects = std::make_unique<Objects>();
  const auto window = static_cast<uint_t>(windowSize);
  const auto hop = static_cast<uint_t>(hopSize);
  objects->vocoder = new_aubio_pvoc(window, hop);
  objects->flux = new_aubio_specdesc("specflux", window);
  objects->input = new_fvec(hop);
  objects->spectrum = new_cvec(window);
  objects->value = new_fvec(1);
  objects->compression = smpl_t(LOG_COMPRESSION * LOG_WINDOW / double(windowSize));
  objects->binWeights.resize(windowSize / 2 + 1);
  for (size_t bin = 0; bin < objects->binWeights.size(); ++bin) {
    const double hz = double(bin) * sampleRate / double(windowSize);
    objects->binWeights[bin] = smpl_t(1.0 / (1.0 + hz / LOW_WEIGHT_HZ));
  }
  if (!objects->vocoder || !objects->flux || !objects->input || !objects->spectrum || !objects->value) return nullptr;
  return std::make_unique<AubioOnsetDetector>(std::move(objects), hopSize);
}

AubioOnsetDetector::AubioOnsetDetector(std::unique_ptr<Objects> objects, size_t hopSize)
    : objects_(std::move(objects)), hopSize_(hopSize) {}

AubioOnsetDetector::~AubioOnsetDetector() = default;

float AubioOnsetDetector::process(const float* hop) {
  std::copy(hop, hop + hopSize_, objects_->input->data);
  aubio_pvoc_do(objects_->vocoder, objects_->input, objects_->spectrum);
  cvec_logmag(objects_->spectrum, objects_->compression);
  const std::vector<smpl_t>& weights = objects_->binWeights;
  for (uint_t bin = 0; bin < objects_->spectrum->length; ++bin) objects_->spectrum->norm[bin] *= weights[bin];
  aubio_specdesc_do(objects_->flux, objects_->spectrum, objects_->value);
  return static_cast<float>(objects_->value->data[0]);
}

std::unique_ptr<OnsetDetector> AubioOnsetDetectorBackend::create(int sampleRate, size_t windowSize, size_t hopSize) {
  return AubioOnsetDetector::create(sampleRate, windowSize, hopSize);
}

}  // namespace platform::aubio
