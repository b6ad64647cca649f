#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/bitmap.h"

// A decoded frame as the player hands it out: the packed bitmap's header and
// its first pixel byte (header + 40). Valid until the next query on the same
// player. pixelBytes is the number of pixel bytes behind pixels.
struct ClipFrame {
  const platform::BitmapInfoHeader* header = nullptr;
  const uint8_t* pixels = nullptr;
  size_t pixelBytes = 0;
};
