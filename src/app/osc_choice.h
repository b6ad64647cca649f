#pragma once
#include <optional>

#include "platform/osc_server.h"

// Whether and where the program listens for OSC: remembered between runs
// (the OSC menu), or given on the command line for one run.
constexpr int DEFAULT_OSC_PORT = 7770;

struct OscChoice {
  bool on = false;  // off until the user turns it on
  int port = DEFAULT_OSC_PORT;
  platform::OscReach reach = platform::OscReach::Local;

  bool operator==(const OscChoice&) const = default;
};

// The remembered choice; what cannot be read reads as the default.
OscChoice readOscChoice();
void writeOscChoice(const OscChoice& choice);

// The choice in force: the remembered one, with --osc-port (0 turns it off)
// and --osc-network laid over it for this run.
OscChoice runOscChoice(const OscChoice& remembered, std::optional<int> port, bool network);
