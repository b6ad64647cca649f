#include "platform/ffmpeg/ffmpeg_clip_backend.h"
#include "tool_environment.h"

platform::ClipBackend& toolClipBackend() { return *platform::ffmpegClipBackend(); }
