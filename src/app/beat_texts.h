#pragma once
#include "platform/translation.h"

// What the program says about the beat, in one place. Each reason a tempo
// source cannot run comes twice: shown in the menus, and as the line on the
// standard error, which is not translated, like the program's other
// diagnostics.
namespace beat_texts {

struct Reason {
  platform::Text shown;
  const char* diagnostic;
};

inline constexpr Reason NO_MIDI = {VELVAMIX_TEXT("Tempo", "MIDIシステムがありません"), "no MIDI system"};
inline constexpr Reason NO_SOUND_SYSTEM = {VELVAMIX_TEXT("Tempo", "サウンドシステムがありません"), "no sound system"};
inline constexpr Reason NO_CAPTURE_DEVICE = {VELVAMIX_TEXT("Tempo", "録音デバイスがありません"), "no capture device"};
inline constexpr Reason NO_ANALYSIS = {VELVAMIX_TEXT("Tempo", "音の解析ができません"), "no sound analysis"};
inline constexpr Reason CAPTURE_FAILED = {VELVAMIX_TEXT("Tempo", "録音を始められません"), "the capture did not start"};

// The tempo line of the tempo menu: %1 the tempo ("128.0 BPM", "--- BPM").
inline constexpr platform::Text TEMPO = VELVAMIX_TEXT("Tempo", "テンポ: %1");

// --tempo SOURCE on a machine where it cannot run: %s the source's word, %s the reason.
constexpr const char* SOURCE_NOT_RUNNING = "velvamix: --tempo %s: not running: %s\n";

}  // namespace beat_texts
