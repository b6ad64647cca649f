#include <vector>

#include <gtest/gtest.h>

#include "perform/key_record_taps.h"
#include "perform/midi_feed.h"
#include "performing_keymap_fixture.h"

namespace {

class MidiFeedTest : public PerformingKeymapTest {
 protected:
  void SetUp() override {
    KeymapTest::SetUp();
    clipOn(0, DIK_1, "/clips/one.avi");
    clipOn(0, DIK_Q, "/clips/q.avi");
    clipOn(2, DIK_A, "/clips/bank3.avi");
    startPerforming(MidiMap::defaults());
  }
};

TEST_F(MidiFeedTest, NoteOnPlaysTheKeyAndNoteOffOrVelocityZeroStopsIt) {
  midi.send({0x90, 36, 100});
  tick(16);
  EXPECT_EQ(layers(), std::vector<uint8_t>{DIK_1});
  midi.send({0x80, 36, 0});
  tick(33);
  EXPECT_TRUE(layers().empty());
  midi.send({0x95, 46, 1});  // Q, on another channel
  tick(50);
  EXPECT_EQ(layers(), std::vector<uint8_t>{DIK_Q});
  midi.send({0x95, 46, 0});
  tick(66);
  EXPECT_TRUE(layers().empty());
  expectConsistent();
}

TEST_F(MidiFeedTest, AMessageActsInTheFirstTickAfterItArrived) {
  tick(0);
  clock.ms = 5;
  midi.send({0x90, 36, 100});
  clock.ms = 9;
  midi.send({0x90, 46, 100});
  tick(16);
  EXPECT_EQ(layers(), (std::vector<uint8_t>{DIK_1, DIK_Q}));
  EXPECT_EQ(keymap.midiFeed->lastLatencyMs(), 11);
  EXPECT_LE(keymap.midiFeed->maxLatencyMs(), 16);
}

TEST_F(MidiFeedTest, MessagesAndStruckKeysShareTheBufferAndItsOverflow) {
  keys.keyDown(DIK_Q);  // struck before the notes arrive: kept first
  for (int i = 0; i < 12; ++i) {
    midi.send({0x90, 76, 100});  // left Ctrl down and up: the negative
    midi.send({0x80, 76, 0});
  }
  tick(16);
  // 1 key + 19 of the 24 MIDI records fit; the rest overflow as keys would.
  EXPECT_EQ(layers(), std::vector<uint8_t>{DIK_Q});
  EXPECT_EQ(keymap.effectCount, 1u);  // the 19th record is a key-down whose key-up was lost
  tick(33);
  EXPECT_EQ(keymap.effectCount, 1u);  // nothing left over for the next tick
}

TEST_F(MidiFeedTest, ProgramChangeSwitchesToAUsedBankOnly) {
  midi.send({0x90, 36, 100});
  midi.send({0xC0, 2});
  tick(16);
  EXPECT_EQ(keymap.currentBank, 2);
  EXPECT_TRUE(layers().empty());  // the switch stopped the layer
  midi.send({0xC0, 5});  // bank 6 holds no clip
  midi.send({0xC0, 100});  // not mapped
  tick(33);
  EXPECT_EQ(keymap.currentBank, 2);
}

TEST_F(MidiFeedTest, TheFaderMovesTheLevelStepByStepWithoutCrowdingOutNotes) {
  ASSERT_EQ(keymap.level, DEFAULT_LEVEL);
  midi.send({0xB0, 1, 0});
  midi.send({0xB0, 1, 127});  // only the last value of a tick counts
  for (int i = 0; i < 9; ++i) midi.send({0x90, 76, 100});  // 9 records of the 20
  tick(16);
  EXPECT_EQ(keymap.effectCount, 9u);
  EXPECT_EQ(keymap.level, DEFAULT_LEVEL + 5);  // 11 free records: 5 Up presses
  tick(33);
  EXPECT_EQ(keymap.level, DEFAULT_LEVEL + 15);
  tick(50);
  EXPECT_EQ(keymap.level, MAX_LEVEL);
  EXPECT_EQ(keymap.midiFeed->pendingLevel(), -1);
  midi.send({0xB0, 1, 20});
  tick(66);
  EXPECT_EQ(keymap.level, 21);
  tick(83);
  tick(100);
  EXPECT_EQ(keymap.level, levelForControllerValue(20));
  // The keyboard's own Up is not fought once the fader's level was reached.
  keys.keyDown(DIK_UP);
  keys.keyUp(DIK_UP);
  tick(116);
  tick(133);
  EXPECT_EQ(keymap.level, levelForControllerValue(20) + 1);
}

TEST_F(MidiFeedTest, WhatArrivedBeforeThePerformanceIsDropped) {
  keymap.closeMidi();
  midi.send({0x90, 36, 100});
  keymap.openMidi(midi, MidiMap::defaults());
  tick(16);
  EXPECT_TRUE(layers().empty());
}

TEST_F(MidiFeedTest, WithoutTheWindowInFrontMessagesAreLostLikeKeys) {
  keys.setFocus(false);
  midi.send({0x90, 36, 100});
  tick(16);
  keys.setFocus(true);
  tick(33);
  tick(50);
  EXPECT_TRUE(layers().empty());
}

// The MIDI feed and the take being recorded stamp one tick with one time.
TEST_F(MidiFeedTest, APollReadsTheClockOnce) {
  struct CountingClock : platform::Clock {
    int32_t nowMs() override { return ++reads; }
    int reads = 0;
  } counting;
  struct Listener : KeyRecordListener {
    void tick(int32_t) override {}
    void record(bool, uint8_t) override {}
    void beat(const BeatState&) override {}
  } recorder;
  keymap.recorder = &recorder;
  keymap.clock = &counting;
  keymap.poll();
  keymap.clock = &clock;
  keymap.recorder = nullptr;
  EXPECT_EQ(counting.reads, 1);
}

TEST(MidiQueue, RefusesEverythingButOneChannelMessage) {
  platform::memory::MemoryMidiInput midi;
  const std::vector<std::vector<uint8_t>> refused = {
      {}, {0x90}, {0x90, 36}, {0x90, 36, 100, 1}, {0x36, 100, 1}, {0x90, 0x80, 1},
      {0x90, 36, 0xFF}, {0xC0, 1, 2}, {0xF0, 1, 0xF7}, {0xF8}, {0xFF}};
  for (const auto& bytes : refused) EXPECT_FALSE(midi.send(bytes.data(), bytes.size())) << bytes.size();
  EXPECT_TRUE(midi.send({0xC0, 1}));
  EXPECT_TRUE(midi.send({0xD0, 1}));
  EXPECT_TRUE(midi.send({0xE0, 1, 2}));
  std::array<platform::MidiMessage, 8> out{};
  EXPECT_EQ(midi.readMessages(out.data(), out.size()), 3u);
}

TEST(MidiQueue, AFullQueueDropsNewMessagesAndKeepsTheWaitingOnes) {
  platform::memory::MemoryMidiInput midi;
  for (size_t i = 0; i < platform::MidiQueue::CAPACITY; ++i) EXPECT_TRUE(midi.send({0x90, 36, 1}));
  EXPECT_FALSE(midi.send({0x90, 37, 1}));
  EXPECT_EQ(midi.droppedMessages(), 1u);
  std::array<platform::MidiMessage, 4> out{};
  EXPECT_EQ(midi.readMessages(out.data(), out.size()), 4u);
  EXPECT_EQ(out[3].data1, 36);
}

}  // namespace
