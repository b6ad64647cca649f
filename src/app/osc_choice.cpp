/*
 * Keeps the OSC choice in three separate settings and lays one run's command-line values over it.
 * Reading starts from the struct's defaults, and the combined choice is only returned, so nothing
 * given for one run is stored here.
 */
#include "app/osc_choice.h"

#include "platform/settings.h"

namespace {
constexpr const char* ON_SETTING = "osc/on";
constexpr const char* PORT_SETTING = "osc/port";
constexpr const char* REACH_SETTING = "osc/reach";
constexpr const char* NETWORK = "network";
}  // namespace

OscChoice readOscChoice() {
  OscChoice choice;
  choice.on = platform::readSetting(ON_SETTING, 0) == 1;
  const int port = platform::readSetting(PORT_SETTING, DEFAULT_OSC_PORT);
  // A stored 0 or 70000 fails this range and leaves port 7770.
  if (port > 0 && port <= 65535) choice.port = port;
  choice.reach = platform::readSetting(REACH_SETTING, "") == NETWORK ? platform::OscReach::Network
                                                                     : platform::OscReach::Local;
  return choice;
}

void writeOscChoice(const OscChoice& choice) {
  platform::writeSetting(ON_SETTING, choice.on ? 1 : 0);
  platform::writeSetting(PORT_SETTING, choice.port);
  platform::writeSetting(REACH_SETTING, choice.reach == platform::OscReach::Network ? NETWORK : "local");
}

OscChoice runOscChoice(const OscChoice& remembered, std::optional<int> port, bool network) {
  OscChoice choice = remembered;
  if (port) {
    // Port 0 turns listening off yet keeps the remembered port number.
    choice.on = *port > 0;
    if (*port > 0) choice.port = *port;
  }
  if (network) choice.reach = platform::OscReach::Network;
  return choice;
}
