#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// One argument of an OSC message, by its type tag: 'i' int32, 'f' float32,
// 's' string; any other tag arrives with only its tag set (the core counts
// such messages as wrong and ignores them).
struct OscArgument {
  char type = 0;
  int32_t i = 0;
  float f = 0.0F;
  std::string s;
};

// One decoded message, stamped with the program clock when it arrived (for
// a bundle: when its time tag came due).
struct OscMessage {
  std::string address;
  std::vector<OscArgument> arguments;
  int32_t arrivalMs = 0;
};

// A message sent to this address asks the server itself to send the state to
// the sender from then on: no argument sends to the address it came from, an
// int argument to that port on the same host. The server takes it (it is
// never queued for the core); at most MAX_OSC_SUBSCRIBERS are kept, the
// oldest first, and a later one is refused.
constexpr const char* OSC_SUBSCRIBE_ADDRESS = "/velvamix/subscribe";
constexpr size_t MAX_OSC_SUBSCRIBERS = 16;

// Where a server listens: only this computer (127.0.0.1) or every interface.
enum class OscReach : uint8_t { Local, Network };

// An OSC server on UDP. Contract:
// - Packets are received and decoded on a thread of the backend's own; the
//   messages are queued, and only readMessages takes them out, on the thread
//   that runs the frame tick. Nothing the caller owns is touched from the
//   backend's thread.
// - The queue is bounded: when it is full, new messages are dropped (counted
//   in droppedMessages), never the ones waiting.
// - Packets that do not decode are counted in malformedPackets and dropped.
// - A bundle's messages are queued in order, together, once its time tag is
//   due.
class OscServer {
 public:
  virtual ~OscServer() = default;
  // Starts listening on port (stops what listened before); port 0 only
  // stops. Returns an empty string, or one line saying why it cannot listen
  // (a port in use) and stays stopped.
  virtual std::string listen(int port, OscReach reach) = 0;
  virtual bool listening() const = 0;
  // Moves up to capacity queued messages into buffer, oldest first; returns
  // how many.
  virtual size_t readMessages(OscMessage* buffer, size_t capacity) = 0;
  virtual uint64_t droppedMessages() const = 0;
  virtual uint64_t malformedPackets() const = 0;
  // Called on the backend's thread after each queued message (the program
  // wakes its event loop with it); set before listening.
  virtual void setArrivalNotice(std::function<void()> notice) = 0;

  // Sends message to every subscriber, from the backend's thread: callable
  // on the tick's thread, it only queues (bounded) and never waits; what does
  // not fit is dropped and counted in droppedSends. Without subscribers or
  // while not listening it does nothing. arrivalMs is not sent.
  virtual void publish(const OscMessage& message) = 0;
  virtual size_t subscriberCount() const = 0;
  // Subscriptions taken since the server began listening, each repeat of a
  // peer already subscribed included: when it moves, someone asked for the
  // state (a peer that subscribes again wants all of it again).
  virtual uint64_t subscriptions() const = 0;
  virtual uint64_t droppedSends() const = 0;
};

}  // namespace platform
