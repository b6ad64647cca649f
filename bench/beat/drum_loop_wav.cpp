// Writes a synthesised drum loop as a 44.1 kHz 16-bit mono WAV file:
//   drum_loop_wav OUT.wav STYLE BPM [SECONDS [FIRST_BEAT_SECONDS]]
// STYLE: four-on-the-floor, breakbeat, half-time-dnb, swung-hip-hop.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "drum_loops.h"
#include "wav_file.h"

int main(int argc, char** argv) {
  if (argc < 4 || argc > 6) {
    std::fprintf(stderr, "usage: drum_loop_wav OUT.wav STYLE BPM [SECONDS [FIRST_BEAT_SECONDS]]\n");
    return 2;
  }
  DrumLoop loop;
  bool known = false;
  for (DrumStyle style : {DrumStyle::FOUR_ON_THE_FLOOR, DrumStyle::BREAKBEAT, DrumStyle::HALF_TIME_DNB,
                          DrumStyle::SWUNG_HIP_HOP}) {
    if (drumStyleName(style) == argv[2]) {
      loop.style = style;
      known = true;
    }
  }
  // atof gives 0 for text that does not start with a number, so such a tempo or length is refused
  // by the range check below.
  loop.bpm = std::atof(argv[3]);
  if (argc > 4) loop.seconds = std::atof(argv[4]);
  if (argc > 5) loop.firstBeatSeconds = std::atof(argv[5]);
  // Each range is tested as a negated whole so that a NaN, which atof can return and which fails
  // every comparison, is refused too.
  if (!known || !(loop.bpm >= 20 && loop.bpm <= 400) || !(loop.seconds > 0 && loop.seconds <= 3600) ||
      !(loop.firstBeatSeconds >= 0)) {
    std::fprintf(stderr, "drum_loop_wav: unknown style or a tempo, length or first beat out of range\n");
    return 2;
  }
  // The seed depends on the tempo alone: 137.5 BPM gives 1375. The range check above keeps the
  // product between 200 and 4000, so the cast cannot overflow.
  loop.seed = static_cast<uint32_t>(loop.bpm * 10);
  if (!writeWavFile(argv[1], synthesiseDrumLoop(loop), loop.sampleRate)) {
    std::fprintf(stderr, "drum_loop_wav: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
