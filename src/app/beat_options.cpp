/*
 * Checks the beat options of the command line one after another and stops at the first bad value
 * with a message in error. The values gather in a local copy that reaches run only at the end, so
 * a failure leaves run untouched.
 */
#include "app/beat_options.h"

#include "platform/command_line.h"

bool readBeatOptions(const platform::ProgramOptions& options, BeatRunOptions& run, std::string& error) {
  BeatRunOptions read;
  if (options.tempo) {
    TempoSource source = TempoSource::OFF;
    if (!parseTempoSource(*options.tempo, source)) {
      error = "--tempo takes tap, midi, audio or off, not '" + *options.tempo + "'";
      return false;
    }
    read.source = source;
  }
  if (options.sync) {
    SyncOptions sync;
    std::string reason;
    if (!parseSyncList(*options.sync, sync, reason)) {
      error = "--sync takes strobe, layers and loops, separated by commas: " + reason;
      return false;
    }
    read.sync = sync;
  }
  if (options.division) {
    int division = 0;
    if (!parseDivision(*options.division, division)) {
      error = "--division takes 1/1, 1/2, 1/4, 1/8 or 1/16, not '" + *options.division + "'";
      return false;
    }
    read.division = division;
  }
  if (options.audioInput) {
    // Refused because "" stands for the default device below: an empty name would otherwise pass
    // silently as "default".
    if (options.audioInput->empty()) {
      error = "--audio-input takes a capture device's name or default";
      return false;
    }
    read.audioInput = *options.audioInput == "default" ? std::string() : *options.audioInput;
  }
  run = read;
  return true;
}
