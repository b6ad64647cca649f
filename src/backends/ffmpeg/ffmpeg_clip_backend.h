#pragma once

#include "platform/video_stream.h"

namespace platform::ffmpeg {

// The clip layer on libavformat, libavcodec and libswscale. Opens the first
// video stream of any container and codec these libraries decode (text art,
// still images and other non-clip demuxers are refused), with FFmpeg's own
// log silenced: failures are only reported by the results.
// Install as Services::clips = ffmpegClipBackend(); the object lives for the
// whole program.
ClipBackend* ffmpegClipBackend();

}  // namespace platform::ffmpeg
