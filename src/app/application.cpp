#include "app/application.h"

#include "files/file_commands.h"
#include "panel/panel.h"
#include "perform/keymap.h"
#include "platform/display.h"
#include "platform/surface.h"
#include "video/mixer.h"

Application::Application() = default;

Application::~Application() {
  keymap.reset();
  mixer.reset();
  fileCommands.reset();
  panel.reset();
  releaseDisplay();
}
