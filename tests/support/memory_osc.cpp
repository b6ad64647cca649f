/*
 * Plays the server's part without a socket: a nonzero port_ counts as listening and gates both
 * send, which queues a message for readMessages, and publish, which records what went out. The
 * free functions build single arguments whose type letter tells which field is filled.
 */
#include "support/memory_osc.h"

#include <utility>

#include "platform/clock.h"

namespace platform::memory {

std::string MemoryOscServer::listen(int port, OscReach reach) {
  // The old port is given up before the checks, so a refused listen leaves the server closed; port
  // 0 closes it without an error.
  port_ = 0;
  if (port == 0) return {};
  if (portsInUse.count(port)) return "OSC: port " + std::to_string(port) + " is in use";
  port_ = port;
  reach_ = reach;
  return {};
}

bool MemoryOscServer::send(std::string address, std::vector<OscArgument> arguments) {
  if (!listening()) return false;
  OscMessage message;
  message.address = std::move(address);
  message.arguments = std::move(arguments);
  message.arrivalMs = programClock().nowMs();
  return queue_.push(std::move(message));
}

void MemoryOscServer::publish(const OscMessage& message) {
  if (listening() && subscribers > 0) published.push_back(message);
}

OscArgument oscInt(int32_t value) {
  OscArgument a;
  a.type = 'i';
  a.i = value;
  return a;
}

OscArgument oscFloat(float value) {
  OscArgument a;
  a.type = 'f';
  a.f = value;
  return a;
}

OscArgument oscString(std::string value) {
  OscArgument a;
  a.type = 's';
  a.s = std::move(value);
  return a;
}

}  // namespace platform::memory
