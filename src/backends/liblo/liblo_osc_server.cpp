#include "backends/liblo/liblo_osc_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <lo/lo.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "platform/clock.h"

namespace platform::liblo {

namespace {

constexpr int MAX_BUNDLE_DEPTH = 8;
constexpr size_t MAX_PACKET = 65536;

uint32_t bigEndian32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// How long a packet waits: a bundle's time tag from now, in seconds; 0 for a
// message, a tag of "immediately" or one in the past. Nested bundles go with
// the outermost tag.
double secondsUntilDue(const uint8_t* data, size_t size) {
  if (size < 16 || data[0] != '#') return 0.0;
  lo_timetag tag{bigEndian32(data + 8), bigEndian32(data + 12)};
  if (tag.sec == 0) return 0.0;  // 0.1 is "immediately"; anything else in 1900 is long past
  lo_timetag now{};
  lo_timetag_now(&now);
  const double wait = lo_timetag_diff(tag, now);
  return wait > 0.0 ? wait : 0.0;
}

struct MessageFree {
  void operator()(void* m) const { lo_message_free(static_cast<lo_message>(m)); }
};

}  // namespace

LibloOscServer::LibloOscServer() = default;

LibloOscServer::~LibloOscServer() { stop(); }

void LibloOscServer::stop() {
  if (thread_.joinable()) {
    const char byte = 0;
    (void)!::write(wake_[1], &byte, 1);
    thread_.join();
  }
  for (int& fd : wake_) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  if (socket_ >= 0) ::close(socket_);
  socket_ = -1;
}

std::string LibloOscServer::listen(int port, OscReach reach) {
  stop();
  if (port == 0) return {};
  if (port < 0 || port > 65535) return "OSC: no such port " + std::to_string(port);
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::string("OSC: no socket: ") + std::strerror(errno);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(reach == OscReach::Local ? INADDR_LOOPBACK : INADDR_ANY);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    ::close(fd);
    if (error == EADDRINUSE) return "OSC: port " + std::to_string(port) + " is in use";
    return "OSC: cannot listen on port " + std::to_string(port) + ": " + std::strerror(error);
  }
  if (::pipe2(wake_, O_CLOEXEC) != 0) {
    ::close(fd);
    return std::string("OSC: ") + std::strerror(errno);
  }
  socket_ = fd;
  thread_ = std::thread([this] { receive(); });
  return {};
}

void LibloOscServer::receive() {
  std::vector<uint8_t> packet(MAX_PACKET);
  std::array<pollfd, 2> fds{pollfd{socket_, POLLIN, 0}, pollfd{wake_[0], POLLIN, 0}};
  for (;;) {
    const int timeoutMs = releaseDue(std::chrono::steady_clock::now());
    if (::poll(fds.data(), fds.size(), timeoutMs) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) continue;
    const ssize_t got = ::recv(socket_, packet.data(), packet.size(), MSG_DONTWAIT);
    if (got > 0) takePacket(packet.data(), static_cast<size_t>(got));
  }
}

void LibloOscServer::takePacket(const uint8_t* data, size_t size) {
  // A bundle acts whole or not at all: its messages are queued only once
  // every element decoded, and once its time tag is due.
  std::vector<OscMessage> messages;
  if (!takeElement(data, size, 0, messages)) {
    malformed_.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  const double wait = secondsUntilDue(data, size);
  std::lock_guard lock(heldMutex_);
  if (wait > 0.0) {
    if (held_.size() >= MAX_HELD_BUNDLES) {
      for (size_t i = 0; i < messages.size(); ++i) queue_.countDropped();
      return;
    }
    const auto due = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(wait));
    held_.push_back(Held{due, std::move(messages)});
    return;
  }
  queueMessages(messages);
}

void LibloOscServer::queueMessages(std::vector<OscMessage>& messages) {
  const int32_t nowMs = programClock().nowMs();
  for (OscMessage& m : messages) {
    m.arrivalMs = nowMs;
    queue_.push(std::move(m));
  }
}

int LibloOscServer::releaseDue(std::chrono::steady_clock::time_point now) {
  std::lock_guard lock(heldMutex_);
  // Due bundles go in the order they were sent to us, not by tag.
  auto next = std::chrono::steady_clock::time_point::max();
  for (auto it = held_.begin(); it != held_.end();) {
    if (it->due <= now) {
      queueMessages(it->messages);
      it = held_.erase(it);
    } else {
      next = std::min(next, it->due);
      ++it;
    }
  }
  if (next == std::chrono::steady_clock::time_point::max()) return -1;
  // poll() takes an int: a tag weeks ahead waits that long, then asks again.
  const int64_t ms = std::chrono::ceil<std::chrono::milliseconds>(next - now).count();
  return static_cast<int>(std::min<int64_t>(ms, std::numeric_limits<int>::max()));
}

// A message, or a bundle of elements each prefixed by its size.
bool LibloOscServer::takeElement(const uint8_t* data, size_t size, int depth, std::vector<OscMessage>& out) {
  static constexpr char BUNDLE[8] = {'#', 'b', 'u', 'n', 'd', 'l', 'e', '\0'};
  if (size >= 16 && std::memcmp(data, BUNDLE, sizeof BUNDLE) == 0) {
    if (depth >= MAX_BUNDLE_DEPTH) return false;
    size_t at = 16;
    while (at < size) {
      if (size - at < 4) return false;
      const uint32_t length = bigEndian32(data + at);
      at += 4;
      if (length > size - at || length % 4 != 0) return false;
      if (!takeElement(data + at, length, depth + 1, out)) return false;
      at += length;
    }
    return true;
  }
  int result = 0;
  // liblo reads the bytes in place without writing them.
  std::unique_ptr<void, MessageFree> message(
      lo_message_deserialise(const_cast<uint8_t*>(data), size, &result));
  if (!message || result != 0) return false;
  const char* path = lo_get_path(const_cast<uint8_t*>(data), static_cast<ssize_t>(size));
  if (!path || path[0] != '/') return false;
  OscMessage& decoded = out.emplace_back();
  decoded.address = path;
  decoded.arrivalMs = programClock().nowMs();
  const int count = lo_message_get_argc(message.get());
  const char* types = lo_message_get_types(message.get());
  lo_arg** args = lo_message_get_argv(message.get());
  for (int i = 0; i < count; ++i) {
    // liblo packs the arguments four bytes apart, off the alignment of its
    // lo_arg union: they are copied out as bytes, never read through it.
    const auto* bytes = reinterpret_cast<const char*>(args[i]);
    OscArgument a;
    a.type = types[i];
    if (a.type == LO_INT32) std::memcpy(&a.i, bytes, sizeof a.i);
    else if (a.type == LO_FLOAT) std::memcpy(&a.f, bytes, sizeof a.f);
    else if (a.type == LO_STRING) a.s = bytes;
    decoded.arguments.push_back(std::move(a));
  }
  return true;
}

}  // namespace platform::liblo
