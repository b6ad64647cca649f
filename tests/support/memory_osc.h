#pragma once
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "backends/common/osc_queue.h"
#include "platform/osc_server.h"

namespace platform::memory {

// An OSC server that tests play on: send() is a message arriving from a
// peer (from any thread), stamped with the program clock.
class MemoryOscServer : public OscServer {
 public:
  std::string listen(int port, OscReach reach) override;
  bool listening() const override { return port_ != 0; }
  size_t readMessages(OscMessage* buffer, size_t capacity) override { return queue_.pop(buffer, capacity); }
  uint64_t droppedMessages() const override { return queue_.dropped(); }
  uint64_t malformedPackets() const override { return malformed_; }
  void setArrivalNotice(std::function<void()> notice) override { queue_.setArrivalNotice(std::move(notice)); }
  // Kept in published, in order, while listening with a subscriber.
  void publish(const OscMessage& message) override;
  size_t subscriberCount() const override { return subscribers; }
  uint64_t subscriptions() const override { return subscriptionsTaken; }
  uint64_t droppedSends() const override { return 0; }

  // False when it was refused (not listening, or the queue is full).
  bool send(std::string address, std::vector<OscArgument> arguments = {});
  // A packet that did not decode.
  void sendMalformed() { ++malformed_; }

  int port() const { return port_; }
  OscReach reach() const { return reach_; }
  // Ports another program holds: listening there fails.
  std::set<int> portsInUse;
  // How many peers subscribed, and how many subscriptions were taken
  // (repeats included), as the test says.
  size_t subscribers = 0;
  uint64_t subscriptionsTaken = 0;
  std::vector<OscMessage> published;

 private:
  OscQueue queue_;
  int port_ = 0;
  OscReach reach_ = OscReach::Local;
  uint64_t malformed_ = 0;
};

OscArgument oscInt(int32_t value);
OscArgument oscFloat(float value);
OscArgument oscString(std::string value);

}  // namespace platform::memory
