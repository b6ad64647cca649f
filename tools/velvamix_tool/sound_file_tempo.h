#pragma once
#include <string>

#include "beat/tempo_estimator.h"

// The tempo of a whole sound file, analysed as the beat of the sound heard
// is: decoded by the audio file decoder in force, onset values from the
// onset detector backend in force, the core's tempo estimate over all of
// them. false with a reason when the file cannot be read, no service is
// installed, or no tempo stands out (estimate.found is false then).
bool estimateSoundFileTempo(const std::string& path, TempoEstimate& estimate, std::string& reason);
