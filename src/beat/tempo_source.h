#pragma once
#include <string>
#include <string_view>

// Where the beat clock takes its tempo from. Off: nothing runs and the
// clock does not run.
enum class TempoSource : int { OFF = 0, TAP = 1, MIDI = 2, AUDIO = 3 };

// "off", "tap", "midi", "audio": the words of --tempo and of the settings.
std::string_view tempoSourceWord(TempoSource source);
bool parseTempoSource(std::string_view word, TempoSource& source);
