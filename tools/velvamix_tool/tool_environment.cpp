#include "tool_environment.h"

#include "app/application.h"
#include "app/globals.h"
#include "files/file_commands.h"
#include "perform/keymap.h"
#include "platform/memory/recording_window.h"
#include "platform/video_stream.h"

ToolEnvironment::ToolEnvironment(platform::ClipBackend* clips)
    : window_(std::make_unique<platform::RecordingWindow>()) {
  platform::setClipBackend(clips);
  // The full-screen window of a performance, which the keyboard is bound to.
  g_mainWindow = window_.get();
  g_app = std::make_unique<Application>();
  g_app->keymap = std::make_unique<Keymap>();
  g_app->keymap->installPresets();
  g_app->fileCommands = std::make_unique<FileCommands>();
}

ToolEnvironment::~ToolEnvironment() {
  if (g_app && g_app->mixer) g_app->leaveFullScreen();
  g_app.reset();
  g_mainWindow = nullptr;
  platform::setClipBackend(nullptr);
}
