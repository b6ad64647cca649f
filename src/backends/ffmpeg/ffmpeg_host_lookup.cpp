#include "backends/ffmpeg/ffmpeg_host_lookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace platform::ffmpeg {
namespace {

constexpr auto GIVE_UP_POLL = std::chrono::milliseconds(20);

bool numeric(const std::string& host) {
  in_addr v4{};
  in6_addr v6{};
  return inet_pton(AF_INET, host.c_str(), &v4) == 1 || inet_pton(AF_INET6, host.c_str(), &v6) == 1;
}

// What the lookup's own thread and the caller share; the thread keeps it
// alive when the caller has gone.
struct Pending {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  int code = 0;
};

}  // namespace

HostLookup lookUpHost(const std::string& host, const std::function<bool()>& giveUp) {
  if (numeric(host)) return HostLookup::Found;
  // getaddrinfo cannot be interrupted and may wait for name servers for many
  // seconds, so it runs on a thread of its own that the caller can leave.
  auto pending = std::make_shared<Pending>();
  std::thread([pending, host] {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int code = getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (found) freeaddrinfo(found);
    std::lock_guard lock(pending->mutex);
    pending->finished = true;
    pending->code = code;
    pending->done.notify_all();
  }).detach();
  std::unique_lock lock(pending->mutex);
  while (!pending->finished) {
    if (giveUp()) return HostLookup::Failed;
    pending->done.wait_for(lock, GIVE_UP_POLL);
  }
  if (pending->code == 0) return HostLookup::Found;
  return pending->code == EAI_NONAME || pending->code == EAI_NODATA ? HostLookup::NoSuchName : HostLookup::Failed;
}

}  // namespace platform::ffmpeg
