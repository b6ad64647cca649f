#pragma once
#include <array>
#include <cstdint>

#include "perform/arrival_latency.h"
#include "perform/osc_address.h"
#include "platform/keyboard_device.h"
#include "platform/osc_server.h"

// OSC during a performance, as MIDI: once per frame tick, just before the
// keyboard is read, the messages that arrived since the last tick become key
// records in the keyboard's own buffer (keys, F-keys for banks, Tab for a
// tap, Caps Lock to turn latch mode on or off, Up and Down toward a level), so they share
// the limit of INPUT_BUFFER_SIZE records per tick with struck keys.
// A tempo or a perform request is not a key: it is kept for the caller.
class OscFeed {
 public:
  explicit OscFeed(platform::OscServer& server);
  virtual ~OscFeed();
  OscFeed(const OscFeed&) = delete;
  OscFeed& operator=(const OscFeed&) = delete;

  // Throws away what arrived while no performance ran.
  void discardPending();
  // level and latchMode are the keymap's now; nowMs the tick's time.
  void feed(platform::KeyboardDevice& device, uint8_t level, bool latchMode, int32_t nowMs);

  // The tempo asked for since the last take, or 0.
  double takeTempo();
  // 0 or 1 when a message asked to end or enter the performance since the
  // last take, or -1.
  int takePerform();
  // Messages whose address, arguments or packet did not fit, since the start.
  uint64_t ignoredMessages() const { return ignored_; }
  int pendingLevel() const { return pendingLevel_; }
  const platform::OscServer& server() const { return server_; }
  int32_t lastLatencyMs() const { return latency_.lastMs(); }
  int32_t maxLatencyMs() const { return latency_.maxMs(); }

 private:
  static constexpr size_t BATCH = 64;

  void act(platform::KeyboardDevice& device, const OscAction& action, uint32_t stamp, bool& latchMode);
  static uint32_t recordsFor(const OscAction& action, bool latchMode);

  platform::OscServer& server_;
  // Messages read from the server that did not fit this tick's buffer wait
  // here, in order, for the next: a burst is spread over ticks, never lost.
  std::array<platform::OscMessage, BATCH> batch_{};
  size_t batchCount_ = 0;
  size_t batchNext_ = 0;
  int pendingLevel_ = -1;
  double tempo_ = 0.0;
  int perform_ = -1;
  uint64_t ignored_ = 0;
  ArrivalLatency latency_;
};
