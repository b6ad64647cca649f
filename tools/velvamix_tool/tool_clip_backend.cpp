#include "platform/video_stream.h"
#include "tool_environment.h"

namespace {
// Until the FFmpeg clip layer is in place every open fails.
class NoClips : public platform::ClipBackend {
 public:
  std::unique_ptr<platform::VideoStream> openStream(const std::string&) override { return nullptr; }
};
}  // namespace

platform::ClipBackend& toolClipBackend() {
  static NoClips backend;
  return backend;
}
