#include "platform/ffmpeg/ffmpeg_clip_backend.h"
#include "platform/ffmpeg/ffmpeg_encoder_backend.h"
#include "platform/video_encoder.h"
#include "tool_environment.h"

platform::ClipBackend& toolClipBackend() { return *platform::ffmpegClipBackend(); }

platform::VideoEncoderBackend& toolVideoEncoderBackend() { return *platform::ffmpegVideoEncoderBackend(); }
