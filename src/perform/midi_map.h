#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/midi_input.h"

// What a MIDI message can be mapped from.
enum class MidiSource : uint8_t { Note, Control, Program };
// What it does: act as a key, set the cross-fade level, pick a bank, or tap
// the tempo (as Tab does).
enum class MidiTarget : uint8_t { Key, Level, Bank, Tap };

constexpr int MIDI_ANY_CHANNEL = -1;

struct MidiMapping {
  MidiSource source = MidiSource::Note;
  uint8_t number = 0;                // note, controller or program, 0..127
  int channel = MIDI_ANY_CHANNEL;    // 0..15, or any
  MidiTarget target = MidiTarget::Key;
  uint8_t value = 0;                 // key code for Key, bank 0..11 for Bank

  bool operator==(const MidiMapping&) const = default;
};

// How MIDI messages become key records: one mapping per source. A mapping for
// one channel wins over one for any channel.
class MidiMap {
 public:
  std::vector<MidiMapping> mappings;

  // Notes 36..75 on the 40 clip keys in index order, notes 76..88 on the 13
  // effect and blend-mode keys in preset order, CC 1 the level, programs
  // 0..11 the banks.
  static MidiMap defaults();

  const MidiMapping* find(MidiSource source, uint8_t number, uint8_t channel) const;
  // Makes the note play the key on any channel; every earlier mapping of the
  // note goes.
  void learnNote(uint8_t note, uint8_t code);

  bool operator==(const MidiMap&) const = default;
};

// The result of reading a map file's text: the map, or the first bad line.
struct MidiMapParse {
  bool ok = false;
  MidiMap map;
  int line = 0;       // 1-based number of the bad line
  std::string error;  // "line 3: unknown key name \"QQ\""
};

MidiMapParse parseMidiMap(std::string_view text);
// The map as a file's text, one mapping per line; parseMidiMap reads it back
// to the same map.
std::string formatMidiMap(const MidiMap& map);

// What one message asks of the instrument.
struct MidiAction {
  // Tap: a press of Tab (down and up at once), from a note-on or a
  // controller at 64 or more; its note-off or a lower value does nothing.
  enum class Kind : uint8_t { None, KeyDown, KeyUp, Level, Bank, Tap };
  Kind kind = Kind::None;
  uint8_t value = 0;  // key code, level 0..MAX_LEVEL, or bank 0..11

  bool operator==(const MidiAction&) const = default;
};

MidiAction translateMidi(const MidiMap& map, const platform::MidiMessage& message);
// A controller value 0..127 as a level 0..MAX_LEVEL, rounded.
uint8_t levelForControllerValue(uint8_t value);
// The F-key that selects bank 0..11, or 0.
uint8_t fKeyForBank(int bank);
