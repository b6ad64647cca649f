/*
 * Splits the bytes a test sends into two paths: those that read as timing go at once to the
 * listener on the caller's thread, and the rest wait in the queue until readMessages pops them.
 * Both are stamped from the program clock, timing in microseconds and queued messages in
 * milliseconds.
 */
#include "support/memory_midi.h"

#include <utility>

#include "backends/common/midi_timing.h"
#include "platform/clock.h"

namespace platform::memory {

size_t MemoryMidiInput::readMessages(MidiMessage* buffer, size_t capacity) { return queue_.pop(buffer, capacity); }

void MemoryMidiInput::connectPorts(const std::string& only) { connectRequests.push_back(only); }

void MemoryMidiInput::setArrivalNotice(std::function<void()> notice) { queue_.setArrivalNotice(std::move(notice)); }

bool MemoryMidiInput::send(std::initializer_list<uint8_t> bytes) { return send(bytes.begin(), bytes.size()); }

void MemoryMidiInput::setTimingListener(std::function<void(const MidiTiming&)> listener) {
  std::lock_guard lock(timingMutex_);
  timing_ = std::move(listener);
}

bool MemoryMidiInput::send(const uint8_t* bytes, size_t size) {
  MidiTiming timing;
  if (readMidiTiming(bytes, size, programClock().nowUs(), timing)) return deliver(timing);
  return queue_.push(bytes, size, programClock().nowMs());
}

bool MemoryMidiInput::sendTiming(uint8_t status, int64_t arrivalUs, uint16_t songPosition) {
  // The position travels as two seven-bit bytes, low one first: 200 becomes 0x48, 0x01.
  const uint8_t bytes[3] = {status, static_cast<uint8_t>(songPosition & 0x7F), static_cast<uint8_t>(songPosition >> 7 & 0x7F)};
  MidiTiming timing;
  // Only 0xF2 carries the position, so another status is read as a single byte.
  return readMidiTiming(bytes, status == 0xF2 ? 3 : 1, arrivalUs, timing) && deliver(timing);
}

bool MemoryMidiInput::deliver(const MidiTiming& timing) {
  // Held while the listener runs, so it cannot be replaced mid-call; the listener must not set a
  // listener or send timing itself.
  std::lock_guard lock(timingMutex_);
  if (!timing_) return false;
  timing_(timing);
  return true;
}

}  // namespace platform::memory
