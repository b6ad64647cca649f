/*
 * Decodes a sound file at one fixed rate, cuts the samples into equal hops, turns each full hop
 * into one onset value and estimates the tempo from the whole run of values. The decoder pushes
 * its samples into a callback, and a small buffer there carries an unfilled hop from one block to
 * the next.
 */
#include "sound_file_tempo.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/audio_file_decoder.h"
#include "platform/onset_detector.h"
#include "platform/services.h"

namespace {

constexpr int RATE = 44100;
constexpr size_t WINDOW = 1024;
constexpr size_t HOP = 512;

}  // namespace

bool estimateSoundFileTempo(const std::string& path, TempoEstimate& estimate, std::string& reason) {
  estimate = {};
  platform::AudioFileDecoder* decoder = platform::services().audioFiles;
  platform::OnsetDetectorBackend* onsets = platform::services().onsets;
  if (decoder == nullptr) {
    reason = "no sound file can be read here";
    return false;
  }
  std::unique_ptr<platform::OnsetDetector> detector = onsets ? onsets->create(RATE, WINDOW, HOP) : nullptr;
  if (!detector) {
    reason = "no sound analysis here";
    return false;
  }
  // Only the onset values are kept, one a hop, whatever the file's length.
  std::vector<float> values;
  std::vector<float> hop;
  hop.reserve(HOP);
  const auto sink = [&](const float* samples, size_t count) {
    while (count > 0) {
      // Blocks need not match the hop: with 100 samples waiting, a block of 1000 gives 412, then
      // 512, and leaves 76 for the next block.
      const size_t taken = std::min(count, HOP - hop.size());
      hop.insert(hop.end(), samples, samples + taken);
      samples += taken;
      count -= taken;
      if (hop.size() == HOP) {
        values.push_back(detector->process(hop.data()));
        hop.clear();
      }
    }
    return true;
  };
  if (!decoder->decode(path, RATE, sink, reason)) return false;
  // The cast keeps this from being an integer division, which would give 0 instead of about 0.0116
  // s.
  const double hopSeconds = double(HOP) / RATE;
  if (double(values.size()) * hopSeconds < TempoEstimator::MIN_SECONDS) {
    reason = "too short to tell a tempo (under 3 s)";
    return false;
  }
  estimate = TempoEstimator(hopSeconds).estimate(values.data(), values.size());
  if (!estimate.found) {
    reason = "no steady beat between 85 and 180 BPM";
    return false;
  }
  return true;
}
