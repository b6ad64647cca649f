#pragma once
#include <cstdint>
#include <string>

#include "perform/midi_map.h"
#include "platform/midi_input.h"

// MIDI learn in the editor: armed by a command, a click on a key of the
// panel picks the key, and the next note received is mapped to it.
class MidiLearn {
 public:
  enum class Stage { Off, PickKey, WaitNote };

  MidiLearn() = default;
  virtual ~MidiLearn() = default;

  void arm();
  void cancel();
  // A click on a panel key while armed; true when it was taken for learning
  // (a click while waiting for the note picks another key).
  bool pickKey(uint8_t code);
  // A message received in the editor; true when it completed learning and
  // changed map.
  bool take(const platform::MidiMessage& message, MidiMap& map);

  Stage stage() const { return stage_; }
  uint8_t key() const { return key_; }
  // What the editor's title says while learning, "" when off.
  std::string status() const;

 private:
  Stage stage_ = Stage::Off;
  uint8_t key_ = 0;
};
