/*
 * Checks what a keymap holds before a user assigns clips: nothing at all in a bare Keymap, and the
 * same preset effect and system keys in each bank once the fixture has set it up. The two tables
 * list the expected presets, and the bank test walks them for each bank in turn. The last tests
 * check the mapping between the 40 panel positions and key codes in both directions.
 */
#include <gtest/gtest.h>

#include "keymap_fixture.h"

namespace {

struct EffectPreset {
  uint8_t code;
  int32_t value;
};

constexpr EffectPreset EFFECT_PRESETS[] = {
    {DIK_LCONTROL, FX_NEGATIVE},  {DIK_RCONTROL, FX_NEGATIVE},    {DIK_SPACE, FX_QUAD},
    {DIK_LMENU, BLEND_DIFFERENCE}, {DIK_RMENU, BLEND_DIFFERENCE},  {DIK_LSHIFT, BLEND_ALTERNATE},
    {DIK_RSHIFT, BLEND_ALTERNATE}, {DIK_INSERT, BLEND_BLUE_KEY},   {DIK_DELETE, FX_STROBE},
    {DIK_RETURN, BLEND_CROSSFADE}, {DIK_PRIOR, FX_VFLIP},          {DIK_NEXT, FX_HFLIP},
    {DIK_HOME, FX_TRAIL},
};

// These 15 codes and the 13 effect presets add up to the 28 slots that the bank test counts; a new
// preset has to change both the table and that number.
constexpr uint8_t SYSTEM_PRESETS[] = {59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 87, 88, 200, 208, 58};

}  // namespace

// Without the fixture even the preset slots are missing, so code that works on a bare Keymap has
// to expect null in every slot.
TEST(KeymapFresh, StartsEmptyWithDefaults) {
  Keymap keymap;
  EXPECT_EQ(keymap.currentBank, 0);
  EXPECT_EQ(keymap.layerCount, 0u);
  EXPECT_EQ(keymap.effectCount, 0u);
  EXPECT_EQ(keymap.blendMode, BLEND_SELF_KEY);
  EXPECT_EQ(keymap.level, DEFAULT_LEVEL);
  EXPECT_FALSE(keymap.dirty);
  EXPECT_EQ(keymap.keyboard, nullptr);
  for (int b = 0; b < BANK_COUNT; ++b) {
    EXPECT_FALSE(keymap.bankUsed[b]);
    for (auto& s : keymap.slots[b]) EXPECT_EQ(s, nullptr);
  }
  for (int i = 0; i < KEY_LIST_SIZE; ++i) {
    EXPECT_EQ(keymap.layerList[i], 0);
    EXPECT_EQ(keymap.effectList[i], 0);
  }
}

TEST(KeySlotTest, NewSlotAndKinds) {
  KeySlot s;
  EXPECT_TRUE(s.clipPath.empty());
  EXPECT_EQ(s.thumbnail, nullptr);
  EXPECT_EQ(s.player, nullptr);
  EXPECT_FALSE(s.hasClip || s.isEffectKey || s.isSystemKey || s.latchMode || s.latched || s.playing);
  // The odd start value shows that a slot which is no effect key returns 0 and leaves the caller's
  // variable untouched.
  int32_t out = 77;
  EXPECT_EQ(s.getEffectValue(out), 0);
  EXPECT_EQ(out, 77);

  s.setClip("clips/a.avi");
  EXPECT_TRUE(s.hasClip);
  EXPECT_EQ(s.clipPath, "clips/a.avi");
  EXPECT_EQ(s.getEffectValue(out), 0);

  KeySlot fx;
  fx.makeEffectKey(BLEND_BLUE_KEY);
  EXPECT_EQ(fx.getEffectValue(out), 1);
  EXPECT_EQ(out, BLEND_BLUE_KEY);
}

TEST_F(KeymapTest, PresetsInEveryBank) {
  for (int b = 0; b < BANK_COUNT; ++b) {
    // hasSlot and freeKeyCount take no bank, so the bank under test has to be made the current one
    // first.
    keymap.currentBank = b;
    for (const auto& p : EFFECT_PRESETS) {
      KeySlot* s = slot(p.code);
      ASSERT_NE(s, nullptr) << int(p.code);
      EXPECT_TRUE(s->isEffectKey);
      EXPECT_FALSE(s->isSystemKey || s->hasClip || s->latchMode);
      EXPECT_EQ(s->value, p.value);
    }
    for (uint8_t code : SYSTEM_PRESETS) {
      KeySlot* s = slot(code);
      ASSERT_NE(s, nullptr) << int(code);
      EXPECT_TRUE(s->isSystemKey);
      EXPECT_FALSE(s->isEffectKey || s->hasClip);
      EXPECT_EQ(s->latchMode, code == DIK_CAPITAL) << int(code);
    }
    for (int i = 0; i < KEYS_PER_BANK; ++i) EXPECT_EQ(keymap.hasSlot(Keymap::keyCodeForIndex(i)), 0);
    EXPECT_EQ(keymap.freeKeyCount(), 40);
    // Presets alone do not mark a bank as used, nor do they take any of the 40 free keys.
    EXPECT_FALSE(keymap.bankUsed[b]);
  }

  int slotsPerBank = 0;
  for (auto& s : keymap.slots[0]) slotsPerBank += s ? 1 : 0;
  EXPECT_EQ(slotsPerBank, 28);
  // Each bank has its own slots.
  EXPECT_NE(slotIn(0, DIK_CAPITAL), slotIn(1, DIK_CAPITAL));
}

// Each row has ten positions, and the codes jump between rows: index 9 gives 11 but index 10 gives
// 16. An index outside 0 to 39 gives 0, down to the smallest int, which is written as a
// subtraction because its digits alone do not fit an int.
TEST(KeyCodeForIndex, MapsTheFourRows) {
  const struct {
    int index;
    uint8_t code;
  } cases[] = {{0, 2},   {9, 11},  {10, 16}, {19, 25}, {20, 30}, {29, 39},
               {30, 44}, {39, 53}, {40, 0},  {255, 0}, {-1, 0},  {-2147483647 - 1, 0}};
  for (const auto& c : cases) EXPECT_EQ(Keymap::keyCodeForIndex(c.index), c.code) << c.index;
}

// Going through all 256 codes and finding exactly 40 that map back to themselves shows that no two
// codes share a position and that none is left out.
TEST(KeyCodeForIndex, IndexForKeyCodeIsItsInverse) {
  int panelCodes = 0;
  for (int code = 0; code < 256; ++code) {
    const int index = Keymap::indexForKeyCode(static_cast<uint8_t>(code));
    if (index < 0) continue;
    ++panelCodes;
    EXPECT_EQ(Keymap::keyCodeForIndex(index), code);
  }
  EXPECT_EQ(panelCodes, 40);
  EXPECT_EQ(Keymap::indexForKeyCode(0), -1);
  EXPECT_EQ(Keymap::indexForKeyCode(DIK_LSHIFT), -1);
}
