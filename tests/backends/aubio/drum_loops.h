#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

// Drum loops synthesised for the tempo tests and the accuracy report: a
// decaying sine kick, a noise snare, short noise hats, each hit a little
// louder or softer than the last.
enum class DrumStyle {
  FOUR_ON_THE_FLOOR,  // kick on every beat, clap on 2 and 4, open hat off the beat
  BREAKBEAT,          // syncopated kicks, snare on 2 and 4 with ghost notes, straight eighth hats
  HALF_TIME_DNB,      // kick on 1, snare on 3, the eighth hats and sixteenth shuffles at the full tempo
  SWUNG_HIP_HOP,      // kick and snare on 2 and 4, hats and a kick on the swung off-beat (2:1)
};

std::string_view drumStyleName(DrumStyle style);

struct DrumLoop {
  DrumStyle style = DrumStyle::FOUR_ON_THE_FLOOR;
  double bpm = 120.0;
  double seconds = 10.0;
  double firstBeatSeconds = 0.0;  // silence before the first beat
  int sampleRate = 44100;
  uint32_t seed = 1;              // the level variation
};

// Mono samples in -1..1.
std::vector<float> synthesiseDrumLoop(const DrumLoop& loop);
