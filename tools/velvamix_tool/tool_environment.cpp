#include "tool_environment.h"

#include "files/file_commands.h"
#include "perform/keymap.h"
#include "perform/keymap_only_host.h"
#include "platform/clip_preparer.h"
#include "platform/video_encoder.h"
#include "platform/video_stream.h"

ToolEnvironment::ToolEnvironment(platform::ClipBackend* clips)
    : keymap_(std::make_unique<Keymap>()),
      host_(std::make_unique<KeymapOnlyHost>(*keymap_)),
      files_(std::make_unique<FileCommands>(*host_)) {
  platform::setClipBackend(clips);
  platform::setVideoEncoderBackend(&toolVideoEncoderBackend());
  platform::setClipPreparer(&toolClipPreparer());
  keymap_->installPresets();
}

ToolEnvironment::~ToolEnvironment() {
  files_.reset();
  keymap_.reset();
  platform::setClipPreparer(nullptr);
  platform::setVideoEncoderBackend(nullptr);
  platform::setClipBackend(nullptr);
}
