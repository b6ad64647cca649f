/*
 * Builds the display side's strings by sending literals marked with the context "Monitor" through
 * platform::localized. The line builders join a translated label to numbers or names the caller
 * has ready, or hand those over as arguments for numbered markers. Nothing is kept between calls,
 * so each string is looked up afresh. The summary line goes through snprintf alone, without a
 * lookup.
 */
#include "video/stage_texts.h"

#include <cstdio>
#include <initializer_list>

#include "perform/blend_mode.h"
#include "perform/keymap.h"
#include "platform/translation.h"

namespace stageTexts {
namespace {
std::string shown(const platform::Text& text) { return platform::localized(text); }
// The arguments stand in the order of the text's markers: the first belongs to %1, the second to
// %2.
std::string shownWith(const platform::Text& text, std::initializer_list<std::string> arguments) {
  return platform::localized(text, arguments);
}
}  // namespace

std::string blendModeName(int32_t blendMode) {
  switch (blendMode) {
    case BLEND_CROSSFADE:
      return shown(VELVAMIX_TEXT("Monitor", "クロスフェード"));
    case BLEND_DIFFERENCE:
      return shown(VELVAMIX_TEXT("Monitor", "差分"));
    case BLEND_ALTERNATE:
      return shown(VELVAMIX_TEXT("Monitor", "1フレームずつ交互"));
    case BLEND_BLUE_KEY:
      return shown(VELVAMIX_TEXT("Monitor", "ブルースクリーンキー"));
    // The self key shares its label with the default, so a value outside the listed modes also
    // gets this name.
    case BLEND_SELF_KEY:
    default:
      return shown(VELVAMIX_TEXT("Monitor", "明るさミックス"));
  }
}

std::string effectName(int32_t effectKind) {
  switch (effectKind) {
    case FX_NEGATIVE:
      return shown(VELVAMIX_TEXT("Monitor", "ネガ"));
    case FX_HFLIP:
      return shown(VELVAMIX_TEXT("Monitor", "左右反転"));
    case FX_VFLIP:
      return shown(VELVAMIX_TEXT("Monitor", "上下反転"));
    case FX_QUAD:
      return shown(VELVAMIX_TEXT("Monitor", "4分割"));
    case FX_STROBE:
      return shown(VELVAMIX_TEXT("Monitor", "ストロボ"));
    case FX_TRAIL:
      return shown(VELVAMIX_TEXT("Monitor", "残像"));
    default:
      return "?";
  }
}

std::string clipKeyName(uint8_t code) {
  // The character's position must equal the index Keymap::indexForKeyCode returns: 0 is "1", 10 is
  // "Q", 20 is "A" and 39 is "/".
  static const char KEYS[] = "1234567890QWERTYUIOPASDFGHJKL;ZXCVBNM,./";
  const int index = Keymap::indexForKeyCode(code);
  // A negative index marks a code that is no clip key, and has to be caught before it reaches the
  // array.
  return index < 0 ? std::string() : std::string(1, KEYS[index]);
}

// The number is appended straight after the label, so a translation must also end where the number
// belongs; bank 2 ends in "F3".
std::string bankLine(int bank) { return shown(VELVAMIX_TEXT("Monitor", "バンク F")) + std::to_string(bank + 1); }
std::string layersHeading() { return shown(VELVAMIX_TEXT("Monitor", "再生中 (下のレイヤーから):")); }
std::string noLayers() { return shown(VELVAMIX_TEXT("Monitor", "  なし")); }
std::string effectsLine(const std::string& names) {
  return shown(VELVAMIX_TEXT("Monitor", "エフェクト: ")) + (names.empty() ? shown(VELVAMIX_TEXT("Monitor", "なし")) : names);
}
std::string blendLine(const std::string& name) { return shown(VELVAMIX_TEXT("Monitor", "ブレンド: ")) + name; }
std::string levelLine(int level, int maxLevel) {
  return shown(VELVAMIX_TEXT("Monitor", "レベル: ")) + std::to_string(level) + " / " + std::to_string(maxLevel);
}
std::string latchLine(bool on) {
  return shown(VELVAMIX_TEXT("Monitor", "ラッチ: ")) + (on ? shown(VELVAMIX_TEXT("Monitor", "オン")) : shown(VELVAMIX_TEXT("Monitor", "オフ")));
}
std::string rateLine(int framesPerSecond, int64_t lateFrames) {
  return shownWith(VELVAMIX_TEXT("Monitor", "%1 フレーム/秒、遅れ %2"),
                   {std::to_string(framesPerSecond), std::to_string(lateFrames)});
}
std::string oscIgnoredLine(uint64_t count) {
  return shownWith(VELVAMIX_TEXT("Monitor", "OSC 無視したメッセージ: %1"), {std::to_string(count)});
}
std::string tempoSourceName(TempoSource source) {
  switch (source) {
    case TempoSource::TAP:
      return shown(VELVAMIX_TEXT("Monitor", "タップ"));
    case TempoSource::MIDI:
      return shown(VELVAMIX_TEXT("Monitor", "MIDIクロック"));
    case TempoSource::AUDIO:
      return shown(VELVAMIX_TEXT("Monitor", "音声入力"));
    case TempoSource::OFF:
    default:
      return shown(VELVAMIX_TEXT("Monitor", "オフ"));
  }
}
std::string tempoLine(const std::string& tempo, TempoSource source, bool lampLit) {
  // The source's name is translated on its own first, then placed in the translated line. The lamp
  // is a filled circle when lit and a hollow one otherwise.
  return shownWith(VELVAMIX_TEXT("Monitor", "テンポ: %1 (%2) %3"),
                   {tempo, tempoSourceName(source), lampLit ? "●" : "○"});
}
std::string monitorTitle(const std::string& clipNames) {
  return clipNames.empty() ? shown(VELVAMIX_TEXT("Monitor", "Velvamixモニター"))
                           : shown(VELVAMIX_TEXT("Monitor", "Velvamixモニター: ")) + clipNames;
}

std::string summary(int64_t frames, int64_t lateFrames, int64_t longestUs) {
  // Room for the longest case: the fixed words take 55 characters, and each 64-bit count at most
  // 20.
  char line[160];
  std::snprintf(line, sizeof line, "velvamix: performance: %lld frames, %lld late, longest tick %.1f ms",
                static_cast<long long>(frames), static_cast<long long>(lateFrames),
                static_cast<double>(longestUs) / 1000.0);
  return line;
}

}  // namespace stageTexts
