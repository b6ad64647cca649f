#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../app/display_fixture.h"
#include "perform/dik_codes.h"
#include "takes/take.h"
#include "takes/take_file.h"

namespace {

struct Stroke {
  bool down;
  uint8_t code;
};

// Keys a first performance receives, one per tick, and what the next
// performance must start from.
struct EndRow {
  const char* name;
  std::vector<Stroke> keys;
  int32_t blendMode;
  std::vector<uint8_t> effects;
  std::vector<uint8_t> layers;
};

void PrintTo(const EndRow& row, std::ostream* out) { *out << row.name; }

class HeldKeysAtEndTest : public DisplayFixture, public ::testing::WithParamInterface<EndRow> {
 protected:
  void SetUp() override {
    DisplayFixture::SetUp();
    putSolidClip(DIK_Q, 0, 0, 255);
    putSolidClip(DIK_W, 255, 0, 0);
    keymap().currentBank = 1;
    putSolidClip(DIK_Q, 0, 255, 0);
    keymap().currentBank = 0;
  }

  // One performance: each stroke typed before a tick of its own, then one
  // more tick, then the end. The take it left.
  std::shared_ptr<const Take> perform(const std::vector<Stroke>& keys) {
    EXPECT_EQ(app().enterFullScreen(), 1);
    for (const Stroke& stroke : keys) {
      stroke.down ? input.keyDown(stroke.code) : input.keyUp(stroke.code);
      clock.ms += 16;
      app().idle();
    }
    clock.ms += 16;
    app().idle();
    app().lastTake.reset();
    app().leaveFullScreen();
    return app().lastTake;
  }

  static std::vector<uint8_t> listed(const std::array<uint8_t, KEY_LIST_SIZE>& list, uint32_t count) {
    return std::vector<uint8_t>(list.begin(), list.begin() + count);
  }
};

TEST_P(HeldKeysAtEndTest, TheNextPerformanceStartsWithoutTheKeysWhoseKeyUpNeverCame) {
  const EndRow& row = GetParam();
  std::shared_ptr<const Take> first = perform(row.keys);

  // The take of the ended performance holds what it received, and no more.
  ASSERT_TRUE(first);
  ASSERT_EQ(first->events.size(), row.keys.size());
  for (size_t i = 0; i < row.keys.size(); ++i) {
    EXPECT_EQ(first->events[i].down, row.keys[i].down) << i;
    EXPECT_EQ(first->events[i].code, row.keys[i].code) << i;
  }
  EXPECT_EQ(first->start.blendMode, BLEND_SELF_KEY);

  EXPECT_EQ(keymap().blendMode, row.blendMode);
  EXPECT_EQ(listed(keymap().effectList, keymap().effectCount), row.effects);
  EXPECT_EQ(listed(keymap().layerList, keymap().layerCount), row.layers);

  // The next performance, and its take, start from there.
  std::shared_ptr<const Take> next = perform({{true, DIK_E}, {false, DIK_E}});
  ASSERT_TRUE(next);
  EXPECT_EQ(next->start.blendMode, row.blendMode);
  EXPECT_EQ(next->start.effects, row.effects);
  std::vector<uint8_t> layers;
  for (const TakeLayer& layer : next->start.layers) layers.push_back(layer.code);
  EXPECT_EQ(layers, row.layers);
  const std::string text = writeTakeText(*next);
  EXPECT_EQ(text.find("\nblend difference\n") != std::string::npos, row.blendMode == BLEND_DIFFERENCE) << text;
}

const EndRow END_ROWS[] = {
    // Alt+F4 on a desktop: the window manager takes F4, Alt's key-up goes elsewhere.
    {"AltOfTheChord", {{true, DIK_LMENU}}, BLEND_SELF_KEY, {}, {}},
    {"CtrlHeld", {{true, DIK_LCONTROL}}, BLEND_SELF_KEY, {}, {}},
    {"EffectsAndBlendHeldTogether",
     {{true, DIK_HOME}, {true, DIK_SPACE}, {true, DIK_RETURN}, {true, DIK_RMENU}},
     BLEND_SELF_KEY,
     {},
     {}},
    // Only the key still held goes; the one let go does not take another's entry.
    {"OneOfTwoLetGo",
     {{true, DIK_LCONTROL}, {true, DIK_HOME}, {false, DIK_LCONTROL}, {true, DIK_RCONTROL}},
     BLEND_SELF_KEY,
     {},
     {}},
    // Let go in the bank current at the end, as its key-up would have been.
    {"HeldAcrossABankSwitch", {{true, DIK_DELETE}, {true, DIK_F2}, {true, DIK_LMENU}}, BLEND_SELF_KEY, {}, {}},
    // Listed layers carry over; their held keys do not hold the blend.
    {"HeldClipPlaysOn", {{true, DIK_Q}, {true, DIK_W}, {true, DIK_LMENU}}, BLEND_SELF_KEY, {}, {DIK_Q, DIK_W}},
    {"LatchedEffectAndBlendStay",
     {{true, DIK_CAPITAL},
      {false, DIK_CAPITAL},
      {true, DIK_LCONTROL},
      {false, DIK_LCONTROL},
      {true, DIK_LSHIFT},
      {false, DIK_LSHIFT}},
     BLEND_ALTERNATE,
     {DIK_LCONTROL},
     {}},
    // In latch mode a press latches only at its key-up: without one it lets go.
    {"LatchModePressNeverLatched",
     {{true, DIK_CAPITAL}, {false, DIK_CAPITAL}, {true, DIK_LCONTROL}, {false, DIK_LCONTROL}, {true, DIK_LMENU}},
     BLEND_SELF_KEY,
     {DIK_LCONTROL},
     {}},
    // A latched key pressed again is already off; its latch is left alone.
    {"LatchedKeyPressedToUnlatch",
     {{true, DIK_CAPITAL}, {false, DIK_CAPITAL}, {true, DIK_LCONTROL}, {false, DIK_LCONTROL}, {true, DIK_LCONTROL}},
     BLEND_SELF_KEY,
     {},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Rows, HeldKeysAtEndTest, ::testing::ValuesIn(END_ROWS),
                         [](const ::testing::TestParamInfo<EndRow>& info) { return info.param.name; });

TEST_F(HeldKeysAtEndTest, LatchFlagsAreLeftAsTheKeysLeftThem) {
  perform({{true, DIK_CAPITAL}, {false, DIK_CAPITAL}, {true, DIK_LMENU}, {true, DIK_LSHIFT}, {false, DIK_LSHIFT},
           {true, DIK_LCONTROL}, {false, DIK_LCONTROL}, {true, DIK_LCONTROL}});
  const KeySlot& alt = *keymap().slotAt(DIK_LMENU);
  const KeySlot& shift = *keymap().slotAt(DIK_LSHIFT);
  const KeySlot& ctrl = *keymap().slotAt(DIK_LCONTROL);
  EXPECT_TRUE(alt.latchMode);
  EXPECT_FALSE(alt.latched);
  EXPECT_TRUE(shift.latched);
  EXPECT_TRUE(ctrl.latched);
  EXPECT_TRUE(keymap().slotAt(DIK_CAPITAL)->latched);
  // The next press of Alt switches the difference blend on, as in a fresh start.
  keymap().keyDown(DIK_LMENU);
  EXPECT_EQ(keymap().blendMode, BLEND_DIFFERENCE);
}

TEST_F(HeldKeysAtEndTest, AKeyLetGoAtOneEndIsNotLetGoAgainAtTheNext) {
  perform({{true, DIK_LMENU}});
  // Alt is not touched in this one: its end must not reset the latched blend.
  perform({{true, DIK_CAPITAL}, {false, DIK_CAPITAL}, {true, DIK_LSHIFT}, {false, DIK_LSHIFT}});
  EXPECT_EQ(keymap().blendMode, BLEND_ALTERNATE);
}

}  // namespace
