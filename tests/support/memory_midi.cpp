#include "support/memory_midi.h"

#include <utility>

#include "platform/clock.h"

namespace platform::memory {

size_t MemoryMidiInput::readMessages(MidiMessage* buffer, size_t capacity) { return queue_.pop(buffer, capacity); }

void MemoryMidiInput::connectPorts(const std::string& only) { connectRequests.push_back(only); }

void MemoryMidiInput::setArrivalNotice(std::function<void()> notice) { queue_.setArrivalNotice(std::move(notice)); }

bool MemoryMidiInput::send(std::initializer_list<uint8_t> bytes) { return send(bytes.begin(), bytes.size()); }

bool MemoryMidiInput::send(const uint8_t* bytes, size_t size) {
  return queue_.push(bytes, size, programClock().nowMs());
}

}  // namespace platform::memory
