#include "tool_environment.h"

#include "files/file_commands.h"
#include "perform/editor_host.h"
#include "perform/keymap.h"
#include "platform/clip_preparer.h"
#include "platform/video_encoder.h"
#include "platform/video_stream.h"

// The file commands' view of the tool: the keymap, no window, no panel.
class ToolEnvironment::Host : public EditorHost {
 public:
  explicit Host(Keymap& keymap) : keymap_(keymap) {}
  Keymap* keymap() override { return &keymap_; }
  platform::WindowHandle window() override { return nullptr; }
  std::string windowTitle() override { return std::string(); }
  std::string currentFileName() override { return std::string(); }
  void setCurrentFileName(const std::string&) override {}
  void repaintAll() override {}

 private:
  Keymap& keymap_;
};

ToolEnvironment::ToolEnvironment(platform::ClipBackend* clips)
    : keymap_(std::make_unique<Keymap>()),
      host_(std::make_unique<Host>(*keymap_)),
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
