#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "backends/common/osc_queue.h"
#include "platform/osc_server.h"

namespace platform::liblo {

// OSC over UDP: a socket of our own, so it can be bound to 127.0.0.1 only
// and a port in use is told apart, read on a thread of the server's; liblo
// decodes each message. Bundles are unpacked here, their messages queued in
// order.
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

  // One packet's bytes as they came off the wire: decoded and queued, or
  // counted as malformed. Used by the receiving thread and the fuzz target.
  void takePacket(const uint8_t* data, size_t size);

 private:
  void stop();
  void receive();
  bool takeElement(const uint8_t* data, size_t size, int depth, std::vector<OscMessage>& out);

  OscQueue queue_;
  std::atomic<uint64_t> malformed_{0};
  int socket_ = -1;
  int wake_[2] = {-1, -1};
  std::thread thread_;
};

}  // namespace platform::liblo
