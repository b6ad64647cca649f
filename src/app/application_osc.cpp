#include "app/application.h"
#include "platform/osc_server.h"
#include "platform/services.h"

void Application::oscArrived() {
  platform::OscServer* server = platform::services().osc;
  // During a performance the frame tick reads the messages itself.
  if (!server || fullScreen) return;
  platform::OscMessage messages[16];
  while (server->readMessages(messages, 16) > 0) {
  }
}

void Application::listenForOsc(const OscChoice& choice) {
  oscChoice = choice;
  platform::OscServer* server = platform::services().osc;
  if (!server) return;
  oscProblem = server->listen(choice.on ? choice.port : 0, choice.reach);
}
