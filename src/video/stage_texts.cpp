#include "video/stage_texts.h"

#include <cstdio>

#include "perform/blend_mode.h"
#include "perform/keymap.h"

namespace stageTexts {

std::string blendModeName(int32_t blendMode) {
  switch (blendMode) {
    case BLEND_CROSSFADE:
      return "cross-fade";
    case BLEND_DIFFERENCE:
      return "difference";
    case BLEND_ALTERNATE:
      return "one layer per frame";
    case BLEND_BLUE_KEY:
      return "blue-screen key";
    case BLEND_SELF_KEY:
    default:
      return "brightness mix";
  }
}

std::string effectName(int32_t effectKind) {
  switch (effectKind) {
    case FX_NEGATIVE:
      return "negative";
    case FX_HFLIP:
      return "left-right mirror";
    case FX_VFLIP:
      return "top-bottom mirror";
    case FX_QUAD:
      return "four copies";
    case FX_STROBE:
      return "strobe";
    case FX_TRAIL:
      return "trail";
    default:
      return "?";
  }
}

std::string clipKeyName(uint8_t code) {
  static const char KEYS[] = "1234567890QWERTYUIOPASDFGHJKL;ZXCVBNM,./";
  const int index = Keymap::indexForKeyCode(code);
  return index < 0 ? std::string() : std::string(1, KEYS[index]);
}

std::string bankLine(int bank) { return "Bank F" + std::to_string(bank + 1); }
std::string layersHeading() { return "Playing (bottom first):"; }
std::string noLayers() { return "  nothing"; }
std::string effectsLine(const std::string& names) { return "Effects: " + (names.empty() ? "none" : names); }
std::string blendLine(const std::string& name) { return "Blend: " + name; }
std::string levelLine(int level, int maxLevel) {
  return "Level: " + std::to_string(level) + " / " + std::to_string(maxLevel);
}
std::string latchLine(bool on) { return std::string("Latch: ") + (on ? "on" : "off"); }
std::string rateLine(int framesPerSecond, int64_t lateFrames) {
  return std::to_string(framesPerSecond) + " frames/s, " + std::to_string(lateFrames) + " late";
}
std::string monitorTitle(const std::string& clipNames) {
  return clipNames.empty() ? std::string("Velvamix monitor") : "Velvamix monitor: " + clipNames;
}

std::string summary(int64_t frames, int64_t lateFrames, int64_t longestUs) {
  char line[160];
  std::snprintf(line, sizeof line, "velvamix: performance: %lld frames, %lld late, longest tick %.1f ms",
                static_cast<long long>(frames), static_cast<long long>(lateFrames),
                static_cast<double>(longestUs) / 1000.0);
  return line;
}

}  // namespace stageTexts
