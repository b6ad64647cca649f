#pragma once

#include "platform/video_encoder.h"

namespace platform {

// Video encoders on libavformat and libavcodec (FfmpegVideoWriter). Install
// with setVideoEncoderBackend(ffmpegVideoEncoderBackend()); the object lives
// for the whole program, and its encoders may run on any thread.
VideoEncoderBackend* ffmpegVideoEncoderBackend();

}  // namespace platform
