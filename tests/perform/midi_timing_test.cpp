// Timing messages as a backend takes them off the wire: to the timing
// listener, stamped in microseconds, never into the queue of channel
// messages.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/clock.h"
#include "platform/services.h"
#include "support/memory_midi.h"

namespace {

TEST(MidiTiming, ClockTransportAndSongPositionGoToTheListenerAndNeverToTheQueue) {
  platform::ManualClock clock;
  clock.ms = 1234;
  platform::ScopedServices installed(platform::servicesWith({.programClock = &clock}));
  platform::memory::MemoryMidiInput midi;
  EXPECT_FALSE(midi.send({0xF8}));  // nobody listens
  std::vector<platform::MidiTiming> heard;
  midi.setTimingListener([&](const platform::MidiTiming& t) { heard.push_back(t); });

  struct Case {
    std::vector<uint8_t> bytes;
    uint8_t status;
    uint16_t songPosition;
  } const taken[] = {
      {{0xF8}, 0xF8, 0}, {{0xFA}, 0xFA, 0}, {{0xFB}, 0xFB, 0}, {{0xFC}, 0xFC, 0},
      {{0xF2, 0x10, 0x01}, 0xF2, 16 + 128},  // least significant seven bits first
      {{0xF2, 0x7F, 0x7F}, 0xF2, 16383},
  };
  for (const Case& c : taken) {
    heard.clear();
    ASSERT_TRUE(midi.send(c.bytes.data(), c.bytes.size())) << int{c.status};
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].status, c.status);
    EXPECT_EQ(heard[0].songPosition, c.songPosition);
    EXPECT_EQ(heard[0].arrivalUs, 1234000);
  }
  // Malformed timing, other system messages, active sensing.
  const std::vector<std::vector<uint8_t>> refused = {{0xF8, 0}, {0xF2, 1}, {0xF2, 0x80, 0}, {0xF9}, {0xFE}, {0xFF},
                                                     {0xF1, 1}, {0xF0, 1, 0xF7}};
  heard.clear();
  for (const auto& bytes : refused) EXPECT_FALSE(midi.send(bytes.data(), bytes.size())) << int{bytes[0]};
  EXPECT_TRUE(heard.empty());
  std::array<platform::MidiMessage, 8> out{};
  EXPECT_EQ(midi.readMessages(out.data(), out.size()), 0u);

  EXPECT_TRUE(midi.sendTiming(0xF2, 777, 300));
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].songPosition, 300);
  EXPECT_EQ(heard[0].arrivalUs, 777);
  midi.setTimingListener({});
  EXPECT_FALSE(midi.sendTiming(0xF8, 800));
  EXPECT_EQ(heard.size(), 1u);
}

}  // namespace
