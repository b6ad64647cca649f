#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "backends/common/midi_queue.h"
#include "platform/midi_input.h"

namespace platform::memory {

// A MIDI input that tests play on: send() is a message arriving from a
// controller (from any thread), stamped with the program clock.
class MemoryMidiInput : public MidiInput {
 public:
  size_t readMessages(MidiMessage* buffer, size_t capacity) override;
  void connectPorts(const std::string& only) override;
  std::vector<std::string> portNames() const override { return ports; }
  // Called after each queued message; set before the first send.
  void setArrivalNotice(std::function<void()> notice);
  uint64_t droppedMessages() const override { return queue_.dropped(); }

  // Raw bytes as they came off the wire; false when they were refused.
  bool send(std::initializer_list<uint8_t> bytes);
  bool send(const uint8_t* bytes, size_t size);

  std::vector<std::string> ports;
  // Every connectPorts request, in order.
  std::vector<std::string> connectRequests;

 private:
  MidiQueue queue_;
};

}  // namespace platform::memory
