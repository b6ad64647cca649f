#pragma once
#include "platform/translation.h"

// What the program says about MIDI, in one place. The line on the standard
// error is not translated, like the program's other diagnostics.
namespace midi_texts {
constexpr const char* MAP_NOT_USED = "velvamix: %s; the default MIDI map applies\n";
inline const platform::Text LEARN_REFUSED_TITLE = VELVAMIX_TEXT("MidiLearn", "MIDIラーン");
inline const platform::Text LEARN_REFUSED = VELVAMIX_TEXT(
    "MidiLearn", "MIDIマップファイルに誤りがあるため、ラーンするとファイルが置き換わります:\n%s\n\n先にファイルを直すか削除してください。");
inline const platform::Text MAP_NOT_WRITTEN_TITLE = VELVAMIX_TEXT("MidiLearn", "MIDIラーン");
inline const platform::Text MAP_NOT_WRITTEN = VELVAMIX_TEXT("MidiLearn", "MIDIマップを保存できませんでした:\n%s");
}  // namespace midi_texts
