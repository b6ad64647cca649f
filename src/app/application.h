#pragma once
#include <memory>

#include "video/stage.h"

class Keymap;
class FileCommands;
class Panel;

// The one object that owns every long-lived object of the program: the
// keymap, the editor's file commands and panel, and the full-screen stage it
// performs on (app/application_display.cpp binds the stage to the program's
// own display, keyboard and window).
class Application : public Stage {
 public:
  Application();
  ~Application() override;
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // In the order they depend on each other: the file commands and the panel
  // work on the keymap.
  std::unique_ptr<Keymap> keymap;
  std::unique_ptr<FileCommands> fileCommands;
  std::unique_ptr<Panel> panel;

  // Display side (app/application_display.cpp), on the backends in force and
  // the current main window.
  int enterFullScreen();
  int leaveFullScreen();
  int createDirectDraw();
  int setFullScreenMode();

  // Start-up (app/application.cpp).
  int initialize();
};
