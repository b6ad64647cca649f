/*
 * Runs a private nginx whose files all sit in one temporary folder. The constructor makes the
 * folder; start writes the configuration there, launches the child and polls the port until it
 * answers. playing then searches the error log that this configuration names, and the destructor
 * ends the child before it removes the folder.
 */
#include "support/nginx_relay.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace support {
namespace {

const char* const NGINX = "/usr/sbin/nginx";
const char* const RTMP_MODULE = "/usr/lib/nginx/modules/ngx_rtmp_module.so";
constexpr auto START_LIMIT = std::chrono::seconds(10);

}  // namespace

NginxRelay::NginxRelay() {
  // mkdtemp replaces the X's in place, so this must be a writable array. On failure folder_ stays
  // empty, which start reports.
  char folder[] = "/tmp/velvamix-relay-XXXXXX";
  if (mkdtemp(folder)) folder_ = folder;
}

NginxRelay::~NginxRelay() {
  stop();
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

std::string NginxRelay::unavailable() {
  if (access(NGINX, X_OK) != 0) return "nginx is not installed (apt-get install nginx-light)";
  if (access(RTMP_MODULE, R_OK) != 0) return "nginx's RTMP module is not installed (apt-get install libnginx-mod-rtmp)";
  return "";
}

bool NginxRelay::start(std::string& why) {
  why = unavailable();
  if (!why.empty()) return false;
  if (folder_.empty()) {
    why = "no temporary folder for nginx";
    return false;
  }
  // Chosen only once, so addresses from url() still hold after a stop and a new start. Until the
  // first start the port is -1 and url() gives nothing usable.
  if (port_ < 0) port_ = freePort(false);
  const std::string config = folder_ + "/nginx.conf";
  {
    // The stream closes at the end of this block, before nginx is launched to read the file.
    std::ofstream out(config);
    // The player lines ("play: name=...") are logged at info.
    out << "daemon off;\nmaster_process off;\n"
        << "pid " << folder_ << "/nginx.pid;\n"
        << "error_log " << folder_ << "/error.log info;\n"
        << "load_module " << RTMP_MODULE << ";\n"
        << "events { worker_connections 64; }\n"
        << "rtmp { server { listen 127.0.0.1:" << port_ << ";\n"
        << "  application live { live on; record off; } } }\n";
    if (!out) {
      why = "cannot write nginx's configuration";
      return false;
    }
  }
  if (!nginx_.start(NGINX, {"-c", config, "-p", folder_, "-e", folder_ + "/error.log"}, folder_ + "/nginx.out")) {
    why = "cannot run nginx";
    return false;
  }
  const auto until = std::chrono::steady_clock::now() + START_LIMIT;
  while (!acceptsConnections(port_)) {
    // A child that has exited ends the wait early instead of using up the ten seconds; what it
    // printed goes into why.
    if (!nginx_.running() || std::chrono::steady_clock::now() >= until) {
      std::ifstream log(folder_ + "/nginx.out");
      std::stringstream text;
      text << log.rdbuf();
      why = "nginx did not start on 127.0.0.1:" + std::to_string(port_) + ": " + text.str();
      nginx_.stop();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

void NginxRelay::stop() { nginx_.stop(); }

std::string NginxRelay::url(const std::string& name) const {
  return "rtmp://127.0.0.1:" + std::to_string(port_) + "/live/" + name;
}

bool NginxRelay::playing(const std::string& name) const {
  std::ifstream log(folder_ + "/error.log");
  std::stringstream text;
  text << log.rdbuf();
  // The closing quote keeps cam from matching cam2. The log is searched from its start, so a
  // player that has since left still counts.
  return text.str().find("play: name='" + name + "'") != std::string::npos;
}

}  // namespace support
