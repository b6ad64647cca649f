/*
 * Carries out the OSC menu's commands and fills in what that menu shows. A command is applied
 * twice: to the choice in force, which the application listens with, and to the stored choice,
 * which later runs read.
 */
#include "app/osc_menu.h"

#include <optional>

#include "app/application.h"
#include "platform/list_dialog.h"
#include "platform/osc_server.h"
#include "platform/services.h"
#include "platform/translation.h"
#include "resources/commands.h"

namespace {

const platform::Text PORT_TITLE = VELVAMIX_TEXT("OscMenu", "OSCのポート");
const platform::Text PORT_PROMPT = VELVAMIX_TEXT("OscMenu", "OSCを受け付けるUDPポート (1〜65535):");

constexpr int LOWEST_PORT = 1;
constexpr int HIGHEST_PORT = 65535;

}  // namespace

bool runOscCommand(Application& app, platform::WindowHandle owner, int command) {
  if (command != CMD_OSC_LISTEN && command != CMD_OSC_PORT && command != CMD_OSC_LOCAL && command != CMD_OSC_NETWORK)
    return false;
  // Asked first: the choice is read after the dialog's loop has run.
  std::optional<int> port;
  if (command == CMD_OSC_PORT) {
    port = platform::chooseNumber(owner, platform::localized(PORT_TITLE), platform::localized(PORT_PROMPT),
                                  app.oscChoice.port, LOWEST_PORT, HIGHEST_PORT);
    // A cancelled dialog changes nothing, but the command was still one of this menu's, so it
    // counts as handled.
    if (!port) return true;
  }
  OscChoice next = app.oscChoice;
  // Only the changed field goes into the stored copy. With port 9000 in force for this run and
  // 7770 stored, toggling listening writes 7770 back while next keeps 9000.
  OscChoice remembered = readOscChoice();
  if (command == CMD_OSC_LISTEN) {
    next.on = !next.on;
    remembered.on = next.on;
  } else if (port) {
    next.port = *port;
    remembered.port = *port;
  } else {
    next.reach = command == CMD_OSC_NETWORK ? platform::OscReach::Network : platform::OscReach::Local;
    remembered.reach = next.reach;
  }
  writeOscChoice(remembered);
  // The same choice again listens again only to try once more after a
  // failure: a restart would forget the subscribers.
  if (next == app.oscChoice && app.oscProblem.empty()) return true;
  app.listenForOsc(next);
  return true;
}

void describeOscMenu(const Application& app, platform::OscMenu& menu) {
  const platform::OscServer* server = platform::services().osc;
  menu.on = app.oscChoice.on;
  // Can be false while on is true: there may be no server, or its listen failed.
  menu.listening = server && server->listening();
  menu.port = app.oscChoice.port;
  menu.network = app.oscChoice.reach == platform::OscReach::Network;
  menu.problem = app.oscProblem;
}
