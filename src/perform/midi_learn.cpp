/*
 * Walks through learning one note: arm waits for a key, pickKey stores it and waits for a note,
 * and take writes the pair into the map and switches learning off. Calls that do not fit the
 * current stage return false and change nothing.
 */
#include "perform/midi_learn.h"

#include "perform/dik_names.h"
#include "platform/translation.h"

void MidiLearn::arm() {
  stage_ = Stage::PickKey;
  key_ = 0;
}

void MidiLearn::cancel() {
  stage_ = Stage::Off;
  key_ = 0;
}

bool MidiLearn::pickKey(uint8_t code) {
  if (stage_ == Stage::Off || code == 0) return false;
  key_ = code;
  stage_ = Stage::WaitNote;
  return true;
}

bool MidiLearn::take(const platform::MidiMessage& message, MidiMap& map) {
  // Only a struck note: its note-off, or a note-on of velocity 0, is no pick.
  if (stage_ != Stage::WaitNote || (message.status & 0xF0) != 0x90 || (message.data2 & 0x7F) == 0) return false;
  // Must come before cancel, which sets key_ back to 0.
  map.learnNote(message.data1 & 0x7F, key_);
  cancel();
  return true;
}

std::string MidiLearn::status() const {
  switch (stage_) {
    case Stage::PickKey:
      return platform::localized(VELVAMIX_TEXT("MidiLearn", "MIDIラーン: キーをクリックしてください"));
    case Stage::WaitNote:
      // The prompt ends with the picked key's name, so the user sees what the note will be mapped
      // to.
      return platform::localized(VELVAMIX_TEXT("MidiLearn", "MIDIラーン: ノートを弾いてください。割り当て先: ")) +
             std::string(dikNameForCode(key_));
    case Stage::Off:
      break;
  }
  return "";
}
