/*
 * Checks how translateOsc turns one OSC message, an address with its arguments, into an OscAction.
 * Rows of a table go through a helper that builds the message, and the result is compared by kind
 * and value, or by bpm for a tempo. A second table holds messages whose address, argument count,
 * type or range does not fit, and these must come back as a default action. No keymap or server
 * takes part.
 */
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "perform/constants.h"
#include "perform/dik_codes.h"
#include "perform/osc_address.h"
#include "support/memory_osc.h"

namespace {

using platform::OscArgument;
using platform::memory::oscFloat;
using platform::memory::oscInt;
using platform::memory::oscString;
using Kind = OscAction::Kind;

struct Case {
  const char* address;
  // The type counts as well as the number: a bank of oscInt(12) is taken, one of oscFloat(2.0F) is
  // refused.
  std::vector<OscArgument> arguments;
  Kind kind;
  // Read according to kind: a DIK code for keys, a bank counted from 0, a level, or 0 and 1 for
  // latch and perform.
  int value;
};

OscAction translated(const Case& c) {
  platform::OscMessage m;
  m.address = c.address;
  m.arguments = c.arguments;
  return translateOsc(m);
}

TEST(OscAddressTest, TranslatesEachAddressAndItsArguments) {
  // Banks count from 1 on the wire and from 0 in the action, so 12 becomes 11. A float level is a
  // share of the top level: half of 31 is 15.5, expected as 16.
  const std::vector<Case> cases = {
      {"/velvamix/key/Q", {oscInt(1)}, Kind::KeyDown, DIK_Q},
      {"/velvamix/key/Q", {oscInt(0)}, Kind::KeyUp, DIK_Q},
      {"/velvamix/key/semicolon", {oscInt(127)}, Kind::KeyDown, DIK_SEMICOLON},
      {"/velvamix/key/LCONTROL", {oscFloat(1.0F)}, Kind::KeyDown, DIK_LCONTROL},
      {"/velvamix/key/F1", {oscFloat(0.5F)}, Kind::KeyUp, DIK_F1},  // a button's half-way is still up
      {"/velvamix/key/UP", {oscFloat(0.51F)}, Kind::KeyDown, DIK_UP},
      {"/velvamix/key/1", {oscInt(1)}, Kind::KeyDown, DIK_1},  // the digit key, not code 1
      {"/velvamix/key/0x10", {oscInt(1)}, Kind::KeyDown, DIK_Q},
      {"/velvamix/bank", {oscInt(1)}, Kind::Bank, 0},
      {"/velvamix/bank", {oscInt(12)}, Kind::Bank, 11},
      {"/velvamix/level", {oscInt(0)}, Kind::Level, 0},
      {"/velvamix/level", {oscInt(31)}, Kind::Level, MAX_LEVEL},
      {"/velvamix/level", {oscFloat(1.0F)}, Kind::Level, MAX_LEVEL},
      {"/velvamix/level", {oscFloat(0.5F)}, Kind::Level, 16},
      {"/velvamix/latch", {oscInt(1)}, Kind::Latch, 1},
      {"/velvamix/latch", {oscInt(0)}, Kind::Latch, 0},
      {"/velvamix/tap", {}, Kind::Tap, 0},
      {"/velvamix/perform", {oscInt(1)}, Kind::Perform, 1},
      {"/velvamix/perform", {oscInt(0)}, Kind::Perform, 0},
  };
  for (const Case& c : cases) {
    const OscAction a = translated(c);
    EXPECT_EQ(a.kind, c.kind) << c.address;
    EXPECT_EQ(a.value, c.value) << c.address;
  }
}

TEST(OscAddressTest, TempoCarriesItsBeatsPerMinute) {
  const OscAction a = translated({"/velvamix/tempo", {oscFloat(128.5F)}, Kind::Tempo, 0});
  EXPECT_EQ(a.kind, Kind::Tempo);
  // 128.5 is exact in a float, so widening it to double loses nothing.
  EXPECT_DOUBLE_EQ(a.bpm, 128.5);
}

TEST(OscAddressTest, WhatDoesNotFitIsUnknown) {
  // Comparisons with NaN are false, so a range check that merely rejects what is too low or too
  // high would let it through.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<Case> cases = {
      {"/velvamix/key/NOSUCHKEY", {oscInt(1)}, Kind::Unknown, 0},
      {"/velvamix/key/", {oscInt(1)}, Kind::Unknown, 0},
      {"/velvamix/key/16", {oscInt(1)}, Kind::Unknown, 0},  // decimal codes only as 0x..
      {"/velvamix/key/0x00", {oscInt(1)}, Kind::Unknown, 0},
      {"/velvamix/key/0x100", {oscInt(1)}, Kind::Unknown, 0},
      {"/velvamix/key/Q", {}, Kind::Unknown, 0},
      {"/velvamix/key/Q", {oscInt(1), oscInt(1)}, Kind::Unknown, 0},
      {"/velvamix/key/Q", {oscString("1")}, Kind::Unknown, 0},
      {"/velvamix/key/Q", {oscFloat(nan)}, Kind::Unknown, 0},
      {"/velvamix/key/Q/extra", {oscInt(1)}, Kind::Unknown, 0},
      {"/velvamix/bank", {oscInt(0)}, Kind::Unknown, 0},
      {"/velvamix/bank", {oscInt(13)}, Kind::Unknown, 0},
      {"/velvamix/bank", {oscFloat(2.0F)}, Kind::Unknown, 0},
      {"/velvamix/level", {oscInt(32)}, Kind::Unknown, 0},
      {"/velvamix/level", {oscInt(-1)}, Kind::Unknown, 0},
      {"/velvamix/level", {oscFloat(1.01F)}, Kind::Unknown, 0},
      {"/velvamix/level", {oscFloat(nan)}, Kind::Unknown, 0},
      {"/velvamix/latch", {oscInt(2)}, Kind::Unknown, 0},
      {"/velvamix/tap", {oscInt(1)}, Kind::Unknown, 0},
      {"/velvamix/tempo", {oscFloat(19.0F)}, Kind::Unknown, 0},
      {"/velvamix/tempo", {oscFloat(401.0F)}, Kind::Unknown, 0},
      {"/velvamix/tempo", {oscInt(120)}, Kind::Unknown, 0},
      {"/velvamix/perform", {}, Kind::Unknown, 0},
      {"/velvamix/perform", {oscInt(-1)}, Kind::Unknown, 0},
      {"/velvamix/nothing", {}, Kind::Unknown, 0},
      {"/velvamix", {}, Kind::Unknown, 0},
      {"/other/key/Q", {oscInt(1)}, Kind::Unknown, 0},
      {"", {}, Kind::Unknown, 0},
  };
  // Comparing with a whole default action also catches a refused message that leaves a value
  // behind.
  for (const Case& c : cases) EXPECT_EQ(translated(c), OscAction{}) << c.address;
}

}  // namespace
