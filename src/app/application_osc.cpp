#include <array>
#include <cstdio>

#include "app/application.h"
#include "app/globals.h"
#include "app/window_procedure.h"
#include "perform/keymap.h"
#include "perform/osc_address.h"
#include "perform/osc_feed.h"
#include "platform/osc_server.h"
#include "platform/services.h"
#include "platform/window_system.h"
#include "resources/commands.h"
#include "video/mixer.h"

void Application::oscArrived() {
  platform::OscServer* server = platform::services().osc;
  // During a performance the frame tick reads the messages itself.
  if (!server || fullScreen) return;
  std::array<platform::OscMessage, 16> messages;
  size_t count = 0;
  bool perform = false;
  while ((count = server->readMessages(messages.data(), messages.size())) > 0) {
    for (size_t i = 0; i < count; ++i) {
      const OscAction action = translateOsc(messages[i]);
      perform = perform || (action.kind == OscAction::Kind::Perform && action.value == 1);
    }
  }
  // Not while the editor switches windows or a dialog that belongs to it is
  // open: both would lose the window they work on.
  const platform::WindowSystem* windows = platform::services().windows;
  if (!perform || g_switchingWindows || (windows && windows->modalOpen())) return;
  platform::MessageParams params;
  params.wParam = CMD_MOTION;
  MainWindowProc(g_mainWindow, platform::WM_COMMAND, params);
}

void Application::tickEnded() {
  Keymap* performed = mixer ? mixer->keymap : nullptr;
  // A request to perform while performing changes nothing.
  if (!performed || !performed->oscFeed || performed->oscFeed->takePerform() != 0) return;
  MainWindowProc(g_mainWindow, platform::WM_CLOSE, {});
}

void Application::listenForOsc(const OscChoice& choice) {
  oscChoice = choice;
  platform::OscServer* server = platform::services().osc;
  if (!server) return;
  oscProblem = server->listen(choice.on ? choice.port : 0, choice.reach);
  // The same problem again (the menu tried once more) is not written again.
  if (!oscProblem.empty() && oscProblem != oscProblemWritten_)
    std::fprintf(stderr, "velvamix: %s; not listening for OSC\n", oscProblem.c_str());
  oscProblemWritten_ = oscProblem;
}
