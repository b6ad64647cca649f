#pragma once
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <netinet/in.h>

#include "backends/common/osc_queue.h"
#include "platform/osc_server.h"

namespace platform::liblo {

// OSC over UDP: a socket of our own, so it can be bound to 127.0.0.1 only
// and a port in use is told apart, read on a thread of the server's; liblo
// decodes each message. Bundles are unpacked here, their messages queued in
// order, together, once their time tag is due (held on the server's thread).
// Subscribers are kept on that thread too, and it sends them what publish
// queued, from the same socket.
class LibloOscServer : public OscServer {
 public:
  LibloOscServer();
  ~LibloOscServer() override;
  LibloOscServer(const LibloOscServer&) = delete;
  LibloOscServer& operator=(const LibloOscServer&) = delete;

  std::string listen(int port, OscReach reach) override;
  bool listening() const override { return socket_ >= 0; }
  size_t readMessages(OscMessage* buffer, size_t capacity) override { return queue_.pop(buffer, capacity); }
  uint64_t droppedMessages() const override { return queue_.dropped(); }
  uint64_t malformedPackets() const override { return malformed_.load(std::memory_order_relaxed); }
  void setArrivalNotice(std::function<void()> notice) override { queue_.setArrivalNotice(std::move(notice)); }
  void publish(const OscMessage& message) override;
  size_t subscriberCount() const override { return subscriberCount_.load(std::memory_order_relaxed); }
  uint64_t subscriptions() const override { return subscriptions_.load(std::memory_order_relaxed); }
  uint64_t droppedSends() const override { return outgoing_.dropped(); }
  // Subscriptions turned away because MAX_OSC_SUBSCRIBERS were there.
  uint64_t refusedSubscribers() const { return refused_.load(std::memory_order_relaxed); }

  // One packet's bytes as they came off the wire from sender (none: a
  // subscription in it is ignored): decoded and queued, or counted as
  // malformed. Used by the receiving thread and the fuzz target.
  void takePacket(const uint8_t* data, size_t size, const sockaddr_in* sender = nullptr);
  // Queues the held bundles due by now; returns the milliseconds until the
  // next is due, or -1 when none waits.
  int releaseDue(std::chrono::steady_clock::time_point now);
  size_t heldBundles() const {
    std::lock_guard lock(heldMutex_);
    return held_.size();
  }

 private:
  static constexpr size_t MAX_HELD_BUNDLES = 256;
  struct Held {
    std::chrono::steady_clock::time_point due;
    std::vector<OscMessage> messages;
  };

  // The wake pipe's bytes: what the thread is woken for.
  static constexpr char WAKE_STOP = 'q';
  static constexpr char WAKE_SEND = 's';

  void queueMessages(std::vector<OscMessage>& messages);
  bool takeSubscription(const OscMessage& message, const sockaddr_in* sender);
  void stop();
  void wake(char why);
  void receive();
  void clearSocketError();
  void sendQueued();
  bool takeElement(const uint8_t* data, size_t size, int depth, std::vector<OscMessage>& out);

  OscQueue queue_;
  std::atomic<uint64_t> malformed_{0};
  mutable std::mutex heldMutex_;
  std::list<Held> held_;
  // What publish queued, for the thread to send.
  OscQueue outgoing_;
  // Touched only by the server's thread while it runs.
  std::vector<sockaddr_in> subscribers_;
  std::atomic<size_t> subscriberCount_{0};
  std::atomic<uint64_t> subscriptions_{0};
  std::atomic<uint64_t> refused_{0};
  int socket_ = -1;
  // The thread's wake-up: a byte says why; stopping_ makes a stop certain
  // even when the pipe is full.
  int wake_[2] = {-1, -1};
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace platform::liblo
