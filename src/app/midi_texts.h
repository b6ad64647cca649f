#pragma once

// What the program says about MIDI, in one place for translation.
namespace midi_texts {
constexpr const char* MAP_NOT_USED = "velvamix: %s; the default MIDI map applies\n";
constexpr const char* LEARN_REFUSED_TITLE = "MIDI learn";
constexpr const char* LEARN_REFUSED = "The MIDI map file has an error, so learning would replace it:\n%s\n\nMend or remove the file first.";
constexpr const char* MAP_NOT_WRITTEN_TITLE = "MIDI learn";
constexpr const char* MAP_NOT_WRITTEN = "The MIDI map could not be saved:\n%s";
}  // namespace midi_texts
