#pragma once
#include <optional>
#include <string>

#include "beat/sync_options.h"
#include "beat/tempo_source.h"

namespace platform {
struct ProgramOptions;
}

// The beat as the command line asks for it, for one run and never
// remembered: the tempo source (--tempo), what plays on the beat (--sync:
// its strobe, layers and loops), the division (--division) and the audio
// input (--audio-input). What is not
// given stays as the settings say.
struct BeatRunOptions {
  std::optional<TempoSource> source;
  std::optional<SyncOptions> sync;  // the three options; its division is not used
  std::optional<int> division;
  // --audio-input: the capture device heard and recorded ("" the default).
  std::optional<std::string> audioInput;
};

// false with what is wrong (without the program's name) when a value is not
// one its option takes.
bool readBeatOptions(const platform::ProgramOptions& options, BeatRunOptions& run, std::string& error);
