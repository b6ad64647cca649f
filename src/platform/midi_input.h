#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// One short MIDI message as it came off the wire: a status byte and up to
// two data bytes (size 1..3), stamped with the program clock when it arrived.
struct MidiMessage {
  uint8_t status = 0;
  uint8_t data1 = 0;
  uint8_t data2 = 0;
  uint8_t size = 0;
  int32_t arrivalMs = 0;
};

// A timing message: clock (0xF8, 24 to a quarter note), start (0xFA),
// continue (0xFB), stop (0xFC) or song position (0xF2, songPosition in
// sixteenth notes), stamped with the program clock's microseconds when it
// arrived.
struct MidiTiming {
  uint8_t status = 0;
  uint16_t songPosition = 0;
  int64_t arrivalUs = 0;
};

// MIDI input from the system's controllers. Contract:
// - Messages arrive on a thread of the backend's own and are queued; only
//   readMessages takes them out, on the thread that runs the frame tick.
//   Nothing the caller owns is ever touched from the backend's thread.
// - The queue is bounded: when it is full, new messages are dropped (counted
//   in droppedMessages), never the ones waiting.
// - Only channel messages (note-off, note-on, poly pressure, control change,
//   program change, channel pressure, pitch bend) are queued; system
//   messages and malformed bytes are not.
// - No call blocks: opening and connecting ports happens on the backend's
//   thread. Where there is no MIDI system the input simply stays silent.
// - A backend may be given a notice to call on its own thread after each
//   queued message (the program wakes its event loop with it).
class MidiInput {
 public:
  virtual ~MidiInput() = default;
  // Moves up to capacity queued messages into buffer, oldest first; returns
  // how many.
  virtual size_t readMessages(MidiMessage* buffer, size_t capacity) = 0;
  // Connects every input port the system shows, or only the one named
  // `only` when it is not empty, to our input (earlier connections are
  // dropped). Returns at once.
  virtual void connectPorts(const std::string& only) = 0;
  // The input ports the system showed at the last look (our own excluded).
  virtual std::vector<std::string> portNames() const = 0;
  virtual uint64_t droppedMessages() const = 0;
  // Whether there is a MIDI system to receive from at all; an input without
  // one stays silent.
  virtual bool available() const { return true; }
  // Timing messages go to listener on the backend's thread as they arrive,
  // never through the queue (an empty function stops them). A backend
  // without timing never calls it.
  virtual void setTimingListener(std::function<void(const MidiTiming&)> listener) { (void)listener; }
};

}  // namespace platform
