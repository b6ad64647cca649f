#pragma once
#include <string>

#include "beat/beat_state.h"

// The tempo as the program shows it, the same in every language: "128.0 BPM"
// (tenths, with a point whatever the locale), or "--- BPM" while the clock
// does not run.
std::string tempoText(const BeatState& beat);
