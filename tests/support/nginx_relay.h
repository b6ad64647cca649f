#pragma once
// An RTMP relay for the tests: nginx with its RTMP module on 127.0.0.1 and a
// free port, with a configuration of its own in a temporary folder, run as
// a child in the foreground (daemon off).
#include <string>

#include "support/child_process.h"

namespace support {

class NginxRelay {
 public:
  NginxRelay();
  ~NginxRelay();
  NginxRelay(const NginxRelay&) = delete;
  NginxRelay& operator=(const NginxRelay&) = delete;

  // "" when nginx and the RTMP module are installed, else what is missing
  // (for the test's skip message).
  static std::string unavailable();
  // Starts nginx and waits until it takes connections; a relay started
  // again listens on the same port. false with why.
  bool start(std::string& why);
  // Stops nginx (its connections end) and waits for it.
  void stop();
  int port() const { return port_; }
  // The one nginx process (no workers: it serves the connections itself),
  // for a test that pauses it.
  pid_t pid() const { return nginx_.pid(); }
  // rtmp://127.0.0.1:PORT/live/name
  std::string url(const std::string& name) const;
  // The temporary folder, removed with the relay; a test may put files there.
  const std::string& folder() const { return folder_; }
  // Whether nginx's log says a player asked for the stream name.
  bool playing(const std::string& name) const;

 private:
  std::string folder_;
  int port_ = -1;
  ChildProcess nginx_;
};

}  // namespace support
