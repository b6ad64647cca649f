/*
 * Synthesises drum loops as mono samples for tests that need sound with known beat times. barOf
 * lists the hits of one bar in beats, synthesiseDrumLoop repeats that bar at the loop's tempo, and
 * addHit mixes each hit into the output. One random generator, started from the loop's seed,
 * supplies both the level variation and the noise, so the order of the hits affects the samples.
 */
#include "drum_loops.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace {

enum class Drum { KICK, SNARE, HAT, OPEN_HAT };

// Hits in a bar need not be sorted by time.
struct Hit {
  double beat;  // in the bar of four beats
  Drum drum;
  double level;
};

// One bar of each style, beats counted from 0.
std::vector<Hit> barOf(DrumStyle style) {
  std::vector<Hit> bar;
  switch (style) {
    case DrumStyle::FOUR_ON_THE_FLOOR:
      for (int beat = 0; beat < 4; ++beat) {
        bar.push_back({double(beat), Drum::KICK, 1.0});
        bar.push_back({beat + 0.5, Drum::OPEN_HAT, 0.6});
        if (beat % 2 == 1) bar.push_back({double(beat), Drum::SNARE, 0.7});
      }
      break;
    case DrumStyle::BREAKBEAT:
      for (double kick : {0.0, 0.5, 2.25, 2.5}) bar.push_back({kick, Drum::KICK, 1.0});
      for (double snare : {1.0, 3.0}) bar.push_back({snare, Drum::SNARE, 1.0});
      for (double ghost : {1.75, 3.25}) bar.push_back({ghost, Drum::SNARE, 0.35});
      for (int eighth = 0; eighth < 8; ++eighth) bar.push_back({eighth * 0.5, Drum::HAT, 0.5});
      break;
    case DrumStyle::HALF_TIME_DNB:
      bar.push_back({0.0, Drum::KICK, 1.0});
      bar.push_back({2.75, Drum::KICK, 0.8});
      bar.push_back({2.0, Drum::SNARE, 1.0});
      for (int eighth = 0; eighth < 8; ++eighth) bar.push_back({eighth * 0.5, Drum::HAT, eighth % 2 ? 0.4 : 0.55});
      for (double shuffle : {1.25, 3.75}) bar.push_back({shuffle, Drum::HAT, 0.3});
      break;
    case DrumStyle::SWUNG_HIP_HOP:
      bar.push_back({0.0, Drum::KICK, 1.0});
      // Two thirds of a beat, the last note of a triplet, gives the swing; the hats below use the
      // same offset.
      bar.push_back({1.0 + 2.0 / 3.0, Drum::KICK, 0.8});
      bar.push_back({2.0, Drum::KICK, 0.9});
      for (double snare : {1.0, 3.0}) bar.push_back({snare, Drum::SNARE, 1.0});
      for (int beat = 0; beat < 4; ++beat) {
        bar.push_back({double(beat), Drum::HAT, 0.5});
        bar.push_back({beat + 2.0 / 3.0, Drum::HAT, 0.35});
      }
      break;
  }
  return bar;
}

void addHit(std::vector<float>& out, size_t start, Drum drum, double level, int rate, std::mt19937& noise) {
  std::uniform_real_distribution<float> white(-1.0f, 1.0f);
  const double seconds = drum == Drum::KICK ? 0.3 : drum == Drum::SNARE ? 0.2 : drum == Drum::OPEN_HAT ? 0.12 : 0.04;
  // Cuts the hit at the end of the buffer: with 1000 samples and a start of 900 at most 100 are
  // written, and a start at or past the end writes none.
  const size_t length = std::min(out.size() - std::min(out.size(), start), size_t(seconds * rate));
  double phase = 0.0;
  float previous = 0.0f;
  for (size_t i = 0; i < length; ++i) {
    const double t = double(i) / rate;
    double sample = 0.0;
    switch (drum) {
      case Drum::KICK: {
        // Falls from 150 Hz at the start towards 50 Hz. Because the pitch moves, the phase is
        // summed sample by sample.
        const double frequency = 50.0 + 100.0 * std::exp(-t / 0.03);
        phase += 2.0 * std::numbers::pi * frequency / rate;
        sample = std::sin(phase) * std::exp(-t / 0.12);
        break;
      }
      case Drum::SNARE:
        phase += 2.0 * std::numbers::pi * 190.0 / rate;
        sample = (0.7 * white(noise) + 0.3 * std::sin(phase)) * std::exp(-t / 0.05);
        break;
      case Drum::HAT:
      case Drum::OPEN_HAT: {
        // The difference of white noise: its high half.
        const float now = white(noise);
        sample = 0.5 * (now - previous) * std::exp(-t / (drum == Drum::HAT ? 0.01 : 0.04));
        previous = now;
        break;
      }
    }
    // Added, not assigned, because hits overlap; halving leaves room for the sum.
    out[start + i] += float(0.5 * level * sample);
  }
}

}  // namespace

std::string_view drumStyleName(DrumStyle style) {
  switch (style) {
    case DrumStyle::FOUR_ON_THE_FLOOR: return "four-on-the-floor";
    case DrumStyle::BREAKBEAT: return "breakbeat";
    case DrumStyle::HALF_TIME_DNB: return "half-time-dnb";
    case DrumStyle::SWUNG_HIP_HOP: return "swung-hip-hop";
  }
  return "";
}

std::vector<float> synthesiseDrumLoop(const DrumLoop& loop) {
  std::vector<float> out(size_t(loop.seconds * loop.sampleRate), 0.0f);
  std::mt19937 random(loop.seed);
  std::uniform_real_distribution<double> variation(0.85, 1.15);
  const std::vector<Hit> bar = barOf(loop.style);
  // At 120 BPM a beat lasts 0.5 s and a bar 2 s. The tempo must be above 0, or the bars never move
  // past the end of the loop.
  const double beatSeconds = 60.0 / loop.bpm;
  for (int barIndex = 0;; ++barIndex) {
    const double barStart = loop.firstBeatSeconds + barIndex * 4 * beatSeconds;
    if (barStart >= loop.seconds) break;
    for (const Hit& hit : bar) {
      const double at = barStart + hit.beat * beatSeconds;
      // Skips instead of stopping, since a later entry in the bar may be earlier in time.
      if (at >= loop.seconds) continue;
      addHit(out, size_t(std::lround(at * loop.sampleRate)), hit.drum, hit.level * variation(random), loop.sampleRate,
             random);
    }
  }
  // Clamped once after all the mixing, so overlaps are cut only where their sum is too loud.
  for (float& sample : out) sample = std::clamp(sample, -1.0f, 1.0f);
  return out;
}
