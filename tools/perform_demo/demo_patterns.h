#pragma once
#include <cstdint>
#include <vector>

// Moving test pictures for the demo's clip keys, as packed 24-bit bottom-up
// 320x240 bitmaps (what a clip file's frame decodes to).
namespace demo {

constexpr uint32_t PATTERN_FRAMES = 50;  // two seconds at 25 frames a second

// 0: colour bars sliding to the right; 1: a red-green sweep;
// 2: a white disc circling on pure blue (for the blue key).
std::vector<uint8_t> patternFrame(int pattern, uint32_t n);

}  // namespace demo
