#include "tool_environment.h"

#include "perform/keymap.h"
#include "platform/clip_preparer.h"
#include "platform/video_encoder.h"
#include "platform/video_stream.h"

ToolEnvironment::ToolEnvironment(platform::ClipBackend* clips)
    : keymap_(std::make_unique<Keymap>()) {
  platform::setClipBackend(clips);
  platform::setVideoEncoderBackend(&toolVideoEncoderBackend());
  platform::setClipPreparer(&toolClipPreparer());
  keymap_->installPresets();
}

ToolEnvironment::~ToolEnvironment() {
  keymap_.reset();
  platform::setClipPreparer(nullptr);
  platform::setVideoEncoderBackend(nullptr);
  platform::setClipBackend(nullptr);
}
