/*
 * Holds one process-wide backend pointer, null until set; replacing it does not delete the old
 * one.
 */
#include "platform/video_encoder.h"

namespace platform {
namespace {
VideoEncoderBackend* g_videoEncoderBackend = nullptr;
}

VideoEncoderBackend* videoEncoderBackend() { return g_videoEncoderBackend; }
void setVideoEncoderBackend(VideoEncoderBackend* backend) { g_videoEncoderBackend = backend; }

}  // namespace platform
