#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

// Blend modes and effects as files and peers read them, the same in every
// language: "crossfade", "selfkey", "difference", "alternate", "bluekey";
// "negative", "hflip", "vflip", "quad", "strobe", "trail". Empty for a value
// that is none of them.
std::string_view blendModeWord(int32_t blendMode);
std::optional<int32_t> blendModeForWord(std::string_view word);
std::string_view effectWord(int32_t effectKind);
