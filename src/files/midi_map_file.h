#pragma once
#include <string>

#include "perform/midi_map.h"

// The MIDI map file: $XDG_CONFIG_HOME/velvamix/midi.map.
std::string midiMapPath();

// What reading the file gave. Without a file the default map applies; a file
// that cannot be read or has a malformed line is not used at all (the default
// map applies and error names the file and the line).
struct MidiMapLoad {
  MidiMap map;
  bool fromFile = false;
  std::string error;
};

MidiMapLoad loadMidiMap(const std::string& path);

// Writes the whole map, replacing the file only once it is complete (the
// folder is made when missing). false and error on failure.
bool writeMidiMap(const std::string& path, const MidiMap& map, std::string& error);
