#pragma once
#include <memory>

namespace platform {
class ClipBackend;
class RecordingWindow;
}  // namespace platform

// The process-wide objects the core expects, set up as at start-up but
// without windows or skins: g_app with its keymap (presets installed) and
// file commands, and the clip backend. Everything is given back, and the
// globals emptied, when the environment goes.
class ToolEnvironment {
 public:
  explicit ToolEnvironment(platform::ClipBackend* clips);
  virtual ~ToolEnvironment();
  ToolEnvironment(const ToolEnvironment&) = delete;
  ToolEnvironment& operator=(const ToolEnvironment&) = delete;

 private:
  std::unique_ptr<platform::RecordingWindow> window_;
};

// The clip backend of the tool: FFmpeg (never null).
platform::ClipBackend& toolClipBackend();
