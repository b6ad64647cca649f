/*
 * Holds the clip backend in force, null until one is set; never deletes it.
 */
#include "platform/video_stream.h"

namespace platform {
namespace {
ClipBackend* g_clipBackend = nullptr;
}

ClipBackend* clipBackend() { return g_clipBackend; }
void setClipBackend(ClipBackend* backend) { g_clipBackend = backend; }

}  // namespace platform
