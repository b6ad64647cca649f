#pragma once
#include <cstdint>
#include <string>

#include "beat/tempo_source.h"

// Every text the display side of a performance shows: the monitor's state,
// in the user's language, and the line a finished performance writes to the
// standard error (untranslated, like every diagnostic).
namespace stageTexts {

std::string blendModeName(int32_t blendMode);
std::string effectName(int32_t effectKind);
// The 40 clip keys as printed on the keyboard ("Q", ";"); empty for others.
std::string clipKeyName(uint8_t code);

std::string bankLine(int bank);  // bank 0 is F1
std::string layersHeading();
std::string noLayers();
std::string effectsLine(const std::string& names);  // names joined, or empty
std::string blendLine(const std::string& name);
std::string levelLine(int level, int maxLevel);
std::string latchLine(bool on);
std::string rateLine(int framesPerSecond, int64_t lateFrames);
// The OSC messages ignored so far (unknown, malformed or dropped).
std::string oscIgnoredLine(uint64_t count);
std::string tempoSourceName(TempoSource source);
// The tempo (beat/tempo_text.h), where it comes from, and the beat lamp.
std::string tempoLine(const std::string& tempo, TempoSource source, bool lampLit);
std::string monitorTitle(const std::string& clipNames);  // names joined, or empty

std::string summary(int64_t frames, int64_t lateFrames, int64_t longestUs);

}  // namespace stageTexts
