#include "backends/ffmpeg/ffmpeg_clip_backend.h"
#include "backends/ffmpeg/ffmpeg_clip_preparer.h"
#include "backends/ffmpeg/ffmpeg_video_encoder_backend.h"
#include "tool_environment.h"

platform::ClipBackend& toolClipBackend() { return *platform::ffmpeg::ffmpegClipBackend(); }

platform::ClipPreparer& toolClipPreparer() { return *platform::ffmpeg::ffmpegClipPreparer(); }

platform::VideoEncoderBackend& toolVideoEncoderBackend() { return *platform::ffmpeg::ffmpegVideoEncoderBackend(); }
