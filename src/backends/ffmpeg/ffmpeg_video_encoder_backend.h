#pragma once

#include "platform/video_encoder.h"

namespace platform::ffmpeg {

// Video encoders on libavformat, libavcodec and libswscale (FfmpegVideoWriter).
// Install as Services::videoEncoders = ffmpegVideoEncoderBackend(); the
// object lives for the whole program.
VideoEncoderBackend* ffmpegVideoEncoderBackend();

}  // namespace platform::ffmpeg
