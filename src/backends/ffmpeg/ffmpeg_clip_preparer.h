#pragma once

#include <vector>

#include "platform/clip_preparer.h"

namespace platform::ffmpeg {

// The preparation on libavformat, libavcodec and libavfilter: frame-threaded
// decoding of the first video stream, then one filter chain (frame rate,
// scale, turn by the display matrix, crop or pad, pixel format) and the MJPEG
// encoder into an AVI file. FFmpeg's own log is silenced.
// Install as Services::clipPreparer = ffmpegClipPreparer(); the object lives for
// the whole program.
ClipPreparer* ffmpegClipPreparer();

// The shape of the chain, worked out from the source alone (exposed for
// tests). Sizes are those of the picture as players show it.
struct PrepareGeometry {
  int quarterTurns = 0;      // clockwise turns that make the picture upright
  int scaledWidth = 0;       // after the scale, upright
  int scaledHeight = 0;
  std::string filterChain;   // libavfilter syntax; the frame rate goes before or after it
};
PrepareGeometry prepareGeometry(int width, int height, int sarNum, int sarDen, double rotationDegrees,
                                ClipFit fit);

// The clip's frame rate for an animation whose pictures show these many
// milliseconds each (exposed for tests). An even pace (to within a
// millisecond, as a video's times rounded to milliseconds are) keeps one
// frame of the clip a picture and the animation's length; an uneven one
// takes the rate of its shortest picture, so every picture shows and the
// longer ones repeat. At most 60 a second; 25 when nothing says.
struct ClipRate {
  int num = 25;
  int den = 1;
};
ClipRate animationRate(const std::vector<int>& durationsMs);

}  // namespace platform::ffmpeg
