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

#include "backends/common/osc_queue.h"
#include "platform/osc_server.h"

namespace platform::liblo {

// OSC over UDP: a socket of our own, so it can be bound to 127.0.0.1 only
// and a port in use is told apart, read on a thread of the server's; liblo
// decodes each message. Bundles are unpacked here, their messages queued in
// order, together, once their time tag is due (held on the server's thread).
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
  // Subscriptions and sending come next; until then nothing is sent.
  void publish(const OscMessage&) override {}
  size_t subscriberCount() const override { return 0; }
  uint64_t droppedSends() const override { return 0; }

  // One packet's bytes as they came off the wire: decoded and queued, or
  // counted as malformed. Used by the receiving thread and the fuzz target.
  void takePacket(const uint8_t* data, size_t size);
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

  void queueMessages(std::vector<OscMessage>& messages);
  void stop();
  void receive();
  bool takeElement(const uint8_t* data, size_t size, int depth, std::vector<OscMessage>& out);

  OscQueue queue_;
  std::atomic<uint64_t> malformed_{0};
  mutable std::mutex heldMutex_;
  std::list<Held> held_;
  int socket_ = -1;
  int wake_[2] = {-1, -1};
  std::thread thread_;
};

}  // namespace platform::liblo
