/*
 * Translates blend modes and effects to fixed words and blend words back to values, by searching
 * two constant tables. A value or word without an entry gives an empty result, not an error.
 */
#include "perform/blend_mode_words.h"

#include <array>

#include "perform/blend_mode.h"

namespace {

struct Word {
  std::string_view word;
  int32_t value;
};

constexpr std::array<Word, 5> BLEND_WORDS{{{"crossfade", BLEND_CROSSFADE},
                                           {"selfkey", BLEND_SELF_KEY},
                                           {"difference", BLEND_DIFFERENCE},
                                           {"alternate", BLEND_ALTERNATE},
                                           {"bluekey", BLEND_BLUE_KEY}}};

constexpr std::array<Word, 6> EFFECT_WORDS{{{"negative", FX_NEGATIVE},
                                            {"hflip", FX_HFLIP},
                                            {"vflip", FX_VFLIP},
                                            {"quad", FX_QUAD},
                                            {"strobe", FX_STROBE},
                                            {"trail", FX_TRAIL}}};

// Compares the whole value, so 0x101 finds no word although 0x100 does. The view returned refers
// to a string literal and stays valid for the whole run.
template <size_t N>
std::string_view wordOf(const std::array<Word, N>& words, int32_t value) {
  for (const Word& w : words)
    if (w.value == value) return w.word;
  return {};
}

}  // namespace

std::string_view blendModeWord(int32_t blendMode) { return wordOf(BLEND_WORDS, blendMode); }

// The match is exact and case-sensitive: "selfkey" is found, "SelfKey" gives nullopt.
std::optional<int32_t> blendModeForWord(std::string_view word) {
  for (const Word& w : BLEND_WORDS)
    if (w.word == word) return w.value;
  return std::nullopt;
}

std::string_view effectWord(int32_t effectKind) { return wordOf(EFFECT_WORDS, effectKind); }
