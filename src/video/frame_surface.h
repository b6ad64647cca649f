#pragma once

#include "pixels/frame_geometry.h"
#include "platform/surface.h"

// The pixel loops walk a surface as 76,800 consecutive pixels in rows 640 bytes
// apart; anything else is refused rather than read or written past its end.
inline bool isFrameSurface(const platform::Surface& s) {
  return s.width() == FRAME_WIDTH && s.height() == FRAME_HEIGHT && s.pitch() == FRAME_PITCH;
}
