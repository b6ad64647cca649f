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

LibloOscServer::LibloOscServer() {
  outgoing_.setArrivalNotice([this] { wake(WAKE_SEND); });
}

LibloOscServer::~LibloOscServer() { stop(); }

// Never waits: both ends of the pipe are non-blocking, and a full pipe
// wakes the thread anyway.
void LibloOscServer::wake(char why) {
  if (wake_[1] >= 0) (void)!::write(wake_[1], &why, 1);
}

void LibloOscServer::stop() {
  if (thread_.joinable()) {
    stopping_ = true;
    wake(WAKE_STOP);
    thread_.join();
  }
  stopping_ = false;
  for (int& fd : wake_) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  if (socket_ >= 0) ::close(socket_);
  socket_ = -1;
  // Subscribers and what was on its way to them go with the socket.
  subscribers_.clear();
  subscriberCount_ = 0;
  subscriptions_ = 0;
  OscMessage unsent[16];
  while (outgoing_.pop(unsent, 16) > 0) {
  }
}

void LibloOscServer::publish(const OscMessage& message) {
  if (!listening() || subscriberCount() == 0) return;
  outgoing_.push(message);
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
  if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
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
    if (fds[1].revents) {
      char why[64];
      bool stop = stopping_;
      for (ssize_t n; (n = ::read(wake_[0], why, sizeof why)) > 0;)
        stop = stop || std::memchr(why, WAKE_STOP, static_cast<size_t>(n)) != nullptr;
      if (stop) return;
      sendQueued();
    }
    // A send's ICMP "unreachable" can come back as an error on the socket
    // (and on Linux, with IP_RECVERR, in its error queue): read off, or poll
    // would report it again at once, for ever.
    if (fds[0].revents & POLLERR) clearSocketError();
    if (!(fds[0].revents & POLLIN)) continue;
    sockaddr_in sender{};
    socklen_t senderSize = sizeof sender;
    const ssize_t got = ::recvfrom(socket_, packet.data(), packet.size(), MSG_DONTWAIT,
                                   reinterpret_cast<sockaddr*>(&sender), &senderSize);
    if (got > 0) takePacket(packet.data(), static_cast<size_t>(got), sender.sin_family == AF_INET ? &sender : nullptr);
  }
}

void LibloOscServer::clearSocketError() {
  int error = 0;
  socklen_t size = sizeof error;
  (void)::getsockopt(socket_, SOL_SOCKET, SO_ERROR, &error, &size);
  std::array<uint8_t, 512> bytes{};
  std::array<uint8_t, 512> control{};
  for (int i = 0; i < 64; ++i) {
    iovec io{bytes.data(), bytes.size()};
    msghdr m{};
    m.msg_iov = &io;
    m.msg_iovlen = 1;
    m.msg_control = control.data();
    m.msg_controllen = control.size();
    if (::recvmsg(socket_, &m, MSG_ERRQUEUE | MSG_DONTWAIT) < 0) break;
  }
}

void LibloOscServer::sendQueued() {
  OscMessage batch[16];
  std::vector<uint8_t> bytes;
  for (size_t n; (n = outgoing_.pop(batch, 16)) > 0;) {
    for (size_t k = 0; k < n; ++k) {
      const OscMessage& m = batch[k];
      std::unique_ptr<void, MessageFree> message(lo_message_new());
      if (!message) continue;
      auto* lo = static_cast<lo_message>(message.get());
      for (const OscArgument& a : m.arguments) {
        if (a.type == LO_INT32) lo_message_add_int32(lo, a.i);
        else if (a.type == LO_FLOAT) lo_message_add_float(lo, a.f);
        else if (a.type == LO_STRING) lo_message_add_string(lo, a.s.c_str());
      }
      bytes.resize(lo_message_length(lo, m.address.c_str()));
      size_t size = 0;
      if (!lo_message_serialise(lo, m.address.c_str(), bytes.data(), &size)) continue;
      // Fire and forget: a subscriber that stopped listening costs one
      // datagram; a full send buffer drops the message for that one.
      for (const sockaddr_in& to : subscribers_)
        (void)::sendto(socket_, bytes.data(), size, MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to),
                       sizeof to);
    }
  }
}

// A subscription: no argument is the sender's own address, an int the port
// on the sender's host. One with other arguments is not a subscription, and
// goes on to be counted with the other messages that fit nothing.
bool LibloOscServer::takeSubscription(const OscMessage& message, const sockaddr_in* sender) {
  if (message.address != OSC_SUBSCRIBE_ADDRESS) return false;
  if (message.arguments.size() > 1) return false;
  sockaddr_in to{};
  if (sender) to = *sender;
  if (message.arguments.size() == 1) {
    const OscArgument& port = message.arguments[0];
    if (port.type != LO_INT32 || port.i < 1 || port.i > 65535) return false;
    to.sin_port = htons(static_cast<uint16_t>(port.i));
  }
  if (!sender) return true;
  const bool known = std::any_of(subscribers_.begin(), subscribers_.end(), [&to](const sockaddr_in& s) {
    return s.sin_addr.s_addr == to.sin_addr.s_addr && s.sin_port == to.sin_port;
  });
  if (!known && subscribers_.size() >= MAX_OSC_SUBSCRIBERS) {
    refused_.fetch_add(1, std::memory_order_relaxed);
    return true;
  }
  if (!known) subscribers_.push_back(to);
  subscriberCount_ = subscribers_.size();
  subscriptions_.fetch_add(1, std::memory_order_relaxed);
  return true;
}

void LibloOscServer::takePacket(const uint8_t* data, size_t size, const sockaddr_in* sender) {
  // A bundle acts whole or not at all: its messages are queued only once
  // every element decoded, and once its time tag is due.
  std::vector<OscMessage> messages;
  if (!takeElement(data, size, 0, messages)) {
    malformed_.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  // Subscriptions are the server's own, taken at once whatever the tag.
  std::erase_if(messages, [this, sender](const OscMessage& m) { return takeSubscription(m, sender); });
  if (messages.empty()) return;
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
