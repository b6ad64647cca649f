#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "backends/common/midi_queue.h"
#include "platform/midi_input.h"

namespace platform::memory {

// A MIDI input that tests play on: send() is a message arriving from a
// controller (from any thread), stamped with the program clock. Timing
// messages go to the timing listener on the sender's thread, as a backend
// hands them over on its own.
class MemoryMidiInput : public MidiInput {
 public:
  size_t readMessages(MidiMessage* buffer, size_t capacity) override;
  void connectPorts(const std::string& only) override;
  std::vector<std::string> portNames() const override { return ports; }
  // Called after each queued message; set before the first send.
  void setArrivalNotice(std::function<void()> notice);
  uint64_t droppedMessages() const override { return queue_.dropped(); }
  bool available() const override { return hasSystem; }

  void setTimingListener(std::function<void(const MidiTiming&)> listener) override;

  // Raw bytes as they came off the wire; false when they were refused (a
  // timing message too when no listener takes it).
  bool send(std::initializer_list<uint8_t> bytes);
  bool send(const uint8_t* bytes, size_t size);
  // A timing message that arrived at arrivalUs of the program clock, to
  // the listener; false when there is none or the status is no timing.
  bool sendTiming(uint8_t status, int64_t arrivalUs, uint16_t songPosition = 0);

  std::vector<std::string> ports;
  // False: the input found no MIDI system (no ALSA sequencer, no JACK).
  bool hasSystem = true;
  // Every connectPorts request, in order.
  std::vector<std::string> connectRequests;

 private:
  bool deliver(const MidiTiming& timing);

  MidiQueue queue_;
  std::mutex timingMutex_;
  std::function<void(const MidiTiming&)> timing_;
};

}  // namespace platform::memory
