/*
 * Drives a performing keymap with OSC messages and checks what each tick makes of them. Messages
 * wait in the in-memory server until tick sets the clock and polls the keymap, which turns them
 * into key, bank, level and latch changes. Tempo and perform requests are held by the feed until
 * they are taken. The last test uses the server alone, to check its queue limit and its listening
 * errors.
 */
#include <vector>

#include <gtest/gtest.h>

#include "beat/beat_clock.h"
#include "perform/osc_feed.h"
#include "performing_keymap_fixture.h"
#include "support/memory_osc.h"

namespace {

using platform::memory::oscFloat;
using platform::memory::oscInt;

class OscFeedTest : public PerformingKeymapTest {
 protected:
  void SetUp() override {
    KeymapTest::SetUp();
    clipOn(0, DIK_1, "/clips/one.avi");
    clipOn(0, DIK_Q, "/clips/q.avi");
    clipOn(2, DIK_A, "/clips/bank3.avi");
    startPerforming(MidiMap::defaults());
    // listen answers with an empty string on success and an error text otherwise.
    ASSERT_EQ(osc.listen(7770, platform::OscReach::Local), "");
    keymap.openOsc(osc);
  }
  void TearDown() override {
    // The keymap belongs to the base class and outlives osc, so it lets go of the server here,
    // while both still exist.
    keymap.closeOsc();
    PerformingKeymapTest::TearDown();
  }

  platform::memory::MemoryOscServer osc;
};

TEST_F(OscFeedTest, AKeyMessagePlaysTheKeyInTheNextTickAndZeroStopsIt) {
  tick(0);
  clock.ms = 4;
  osc.send("/velvamix/key/1", {oscInt(1)});
  clock.ms = 7;
  osc.send("/velvamix/key/q", {oscFloat(1.0F)});
  tick(16);
  EXPECT_EQ(layers(), (std::vector<uint8_t>{DIK_1, DIK_Q}));
  // Measured from the oldest message of the tick: sent at 4, played at 16, so 12. The second one,
  // sent at 7, would give 9.
  EXPECT_EQ(keymap.oscFeed->lastLatencyMs(), 12);
  osc.send("/velvamix/key/1", {oscInt(0)});
  osc.send("/velvamix/key/Q", {oscFloat(0.0F)});
  tick(33);
  EXPECT_TRUE(layers().empty());
  EXPECT_EQ(keymap.oscFeed->ignoredMessages(), 0u);
  expectConsistent();
}

TEST_F(OscFeedTest, BankLevelAndLatchActAsTheirKeysWould) {
  osc.send("/velvamix/key/1", {oscInt(1)});
  osc.send("/velvamix/bank", {oscInt(3)});
  osc.send("/velvamix/bank", {oscInt(6)});  // holds no clip: stays on bank 3
  osc.send("/velvamix/level", {oscInt(DEFAULT_LEVEL + 2)});
  tick(16);
  EXPECT_EQ(keymap.currentBank, 2);
  EXPECT_TRUE(layers().empty());  // the switch stopped the layer
  EXPECT_EQ(keymap.level, DEFAULT_LEVEL + 2);
  // -1 means that no level is waiting: the tick has carried out the whole change.
  EXPECT_EQ(keymap.oscFeed->pendingLevel(), -1);

  // Latch sets the mode, where Caps Lock toggles it: saying so twice
  // changes nothing.
  for (int on : {1, 1, 0, 0, 1}) {
    osc.send("/velvamix/latch", {oscInt(on)});
    tick(keymap.tickMs + 16);
    EXPECT_EQ(slotIn(2, DIK_A)->latchMode, on == 1);
  }
  // The mode is on here. The second message must be judged against the off that the first one asks
  // for; judged against the mode before the tick, it would look like no change and leave latch
  // off.
  osc.send("/velvamix/latch", {oscInt(0)});
  osc.send("/velvamix/latch", {oscInt(1)});  // in one tick
  tick(keymap.tickMs + 16);
  EXPECT_TRUE(slotIn(2, DIK_A)->latchMode);
  expectConsistent();
}

TEST_F(OscFeedTest, MessagesShareTheBufferWithStruckKeysAndMidiAndWhatDoesNotFitWaitsInOrder) {
  keys.keyDown(DIK_Q);
  midi.send({0x90, 36, 100});  // 1
  for (int i = 0; i < 12; ++i) {
    osc.send("/velvamix/key/LCONTROL", {oscInt(1)});
    osc.send("/velvamix/key/LCONTROL", {oscInt(0)});
  }
  osc.send("/velvamix/bank", {oscInt(3)});
  tick(16);
  // 1 key, 1 note and 18 of the 24 OSC records fit.
  EXPECT_EQ(layers(), (std::vector<uint8_t>{DIK_Q, DIK_1}));
  // The bank message was sent last, so it may not overtake the six key records still waiting.
  EXPECT_EQ(keymap.currentBank, 0);
  tick(33);
  // The 6 left and the bank after them, in their order.
  EXPECT_EQ(keymap.effectCount, 0u);
  EXPECT_EQ(keymap.currentBank, 2);
  EXPECT_EQ(keymap.oscFeed->ignoredMessages(), 0u);
  expectConsistent();
}

TEST_F(OscFeedTest, UnknownMessagesAreCountedTempoGoesToTheTapsAndPerformIsKeptForTheCaller) {
  BeatClock beat;
  beat.setSource(TempoSource::TAP);
  keymap.beatClock = &beat;
  osc.send("/velvamix/nothing");
  osc.send("/velvamix/bank", {oscFloat(2.0F)});
  osc.send("/velvamix/tempo", {oscFloat(90.0F)});
  osc.send("/velvamix/tempo", {oscFloat(128.0F)});  // the last of a tick counts
  osc.send("/velvamix/perform", {oscInt(0)});
  tick(16);
  // The two are the unknown address and the bank given as a float.
  EXPECT_EQ(keymap.oscFeed->ignoredMessages(), 2u);
  // The beat starts at the tick, 16 ms or 16000 us, with the period of 128 BPM, 60000000 / 128 =
  // 468750 us.
  EXPECT_EQ(keymap.beat, (BeatState{true, 16000, beatPeriodUs(128.0)})) << "in the tick that took it";
  EXPECT_DOUBLE_EQ(keymap.oscFeed->takeTempo(), 0.0) << "taken by the poll";
  EXPECT_EQ(keymap.oscFeed->takePerform(), 0);
  // Taking the request clears it, and -1 stands for none, which keeps it apart from the 0 that was
  // sent.
  EXPECT_EQ(keymap.oscFeed->takePerform(), -1);
  EXPECT_EQ(keymap.currentBank, 0);
  // beat is a local of this test, while the keymap lives on into TearDown.
  keymap.beatClock = nullptr;
}

TEST_F(OscFeedTest, WhatArrivedBeforeThePerformanceIsDropped) {
  keymap.closeOsc();
  osc.send("/velvamix/key/1", {oscInt(1)});
  keymap.openOsc(osc);
  tick(16);
  EXPECT_TRUE(layers().empty());
}

TEST(OscQueueTest, AFullQueueDropsAndCountsTheNewest) {
  platform::memory::MemoryOscServer osc;
  EXPECT_FALSE(osc.send("/velvamix/tap"));  // not listening
  osc.portsInUse = {7770};
  EXPECT_NE(osc.listen(7770, platform::OscReach::Local), "");
  EXPECT_FALSE(osc.listening());
  ASSERT_EQ(osc.listen(7771, platform::OscReach::Network), "");
  for (size_t i = 0; i < platform::OscQueue::CAPACITY; ++i) ASSERT_TRUE(osc.send("/velvamix/key/0x10", {oscInt(1)}));
  EXPECT_FALSE(osc.send("/velvamix/key/0x11", {oscInt(1)}));
  EXPECT_EQ(osc.droppedMessages(), 1u);
  // One slot more than the queue holds, so the count read shows the queue's limit and not the
  // buffer's, and the extra slot stays empty.
  std::vector<platform::OscMessage> out(platform::OscQueue::CAPACITY + 1);
  EXPECT_EQ(osc.readMessages(out.data(), out.size()), platform::OscQueue::CAPACITY);
  EXPECT_EQ(out.back().address, "");
  EXPECT_EQ(out[platform::OscQueue::CAPACITY - 1].address, "/velvamix/key/0x10");
}

}  // namespace
