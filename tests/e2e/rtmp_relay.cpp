// An RTMP relay on 127.0.0.1 for the end-to-end scripts, started exactly as
// the tests' own (support::NginxRelay: nginx with its RTMP module, a
// configuration of its own, a free port). Prints "port N" once it takes
// connections, or "skip: WHY" and ends with 77 when nginx or the module is
// missing or cannot start. Then follows its standard input, a command a
// line: "stop" and "start" (the relay goes away, and comes back on the same
// port), "playing NAME" (whether a player asked for the stream), each
// answered "ok" or "no: WHY", and "publishes NAME", answered with how many
// times a publisher has sent the stream so far. Ends, nginx with it, when
// its input ends.
//   rtmp_relay
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "support/nginx_relay.h"

namespace {

// nginx logs each publisher at info: "publish: name='NAME' ...".
int publishes(const support::NginxRelay& relay, const std::string& name) {
  std::ifstream log(relay.folder() + "/error.log");
  std::stringstream read;
  read << log.rdbuf();
  const std::string text = read.str();
  const std::string line = "publish: name='" + name + "'";
  int count = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++count;
  return count;
}

}  // namespace

int main() {
  if (const std::string missing = support::NginxRelay::unavailable(); !missing.empty()) {
    std::cout << "skip: " << missing << std::endl;
    return 77;
  }
  support::NginxRelay relay;
  std::string why;
  if (!relay.start(why)) {
    std::cout << "skip: nginx does not start: " << why << std::endl;
    return 77;
  }
  std::cout << "port " << relay.port() << std::endl;
  for (std::string line; std::getline(std::cin, line);) {
    if (line == "stop") {
      relay.stop();
      std::cout << "ok" << std::endl;
    } else if (line == "start") {
      if (relay.start(why))
        std::cout << "ok" << std::endl;
      else
        std::cout << "no: " << why << std::endl;
    } else if (line.rfind("playing ", 0) == 0) {
      std::cout << (relay.playing(line.substr(8)) ? "ok" : "no: nobody plays it") << std::endl;
    } else if (line.rfind("publishes ", 0) == 0) {
      std::cout << publishes(relay, line.substr(10)) << std::endl;
    } else {
      std::cout << "no: unknown command '" << line << "'" << std::endl;
    }
  }
  relay.stop();
  return 0;
}
