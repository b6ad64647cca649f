#include <vector>

#include <gtest/gtest.h>

#include "keymap_fixture.h"

using Codes = std::vector<uint8_t>;

class KeyHandlingTest : public KeymapTest {
 protected:
  void SetUp() override {
    KeymapTest::SetUp();
    for (uint8_t code : {DIK_1, DIK_2, DIK_3, DIK_4, DIK_Q}) keymap.assignClip(code, "b0_" + std::to_string(code));
  }

  std::vector<ClipPlayer*> players() {
    uint32_t count = 99;
    std::array<ClipPlayer*, KEY_LIST_SIZE> out;
    out.fill(reinterpret_cast<ClipPlayer*>(&backend));  // must all be overwritten
    keymap.layerPlayers(count, out);
    EXPECT_EQ(count, keymap.layerCount);
    for (uint32_t i = count; i < KEY_LIST_SIZE; ++i) EXPECT_EQ(out[i], nullptr) << i;
    return std::vector<ClipPlayer*>(out.begin(), out.begin() + count);
  }

  std::vector<int32_t> effectValueList() {
    uint32_t count = 99;
    std::array<int32_t, KEY_LIST_SIZE> out;
    out.fill(-7);
    keymap.effectValues(count, out);
    EXPECT_EQ(count, keymap.effectCount);
    for (uint32_t i = count; i < KEY_LIST_SIZE; ++i) EXPECT_EQ(out[i], -7) << i;
    return std::vector<int32_t>(out.begin(), out.begin() + count);
  }
};

TEST_F(KeyHandlingTest, CodeZeroAndKeysWithoutSlotsAreIgnored) {
  EXPECT_EQ(keymap.keyDown(0), 0);
  EXPECT_EQ(keymap.keyUp(0), 0);
  keymap.assignClip(0, "zero.avi");  // a slot at code 0 is never played
  EXPECT_EQ(keymap.keyDown(0), 0);
  EXPECT_EQ(keymap.keyDown(DIK_ESCAPE), 1);
  EXPECT_EQ(keymap.keyUp(DIK_ESCAPE), 1);
  EXPECT_EQ(keymap.keyDown(DIK_1), 1);
  EXPECT_EQ(keymap.keyUp(DIK_1), 1);
  EXPECT_EQ(keymap.layerCount, 0u);
  EXPECT_FALSE(slot(0)->playing);
  EXPECT_EQ(backend.opened, (std::vector<std::string>{"b0_2"}));
}

TEST_F(KeyHandlingTest, ThreeLayersAndTheFourthKey) {
  down(DIK_1);
  down(DIK_2);
  down(DIK_3);
  EXPECT_EQ(layers(), (Codes{DIK_1, DIK_2, DIK_3}));
  down(DIK_4);
  EXPECT_EQ(layers(), (Codes{DIK_1, DIK_2, DIK_3}));
  EXPECT_FALSE(slot(DIK_4)->playing);
  EXPECT_EQ(slot(DIK_4)->player, nullptr);
  EXPECT_EQ(backend.opened, (std::vector<std::string>{"b0_2", "b0_3", "b0_4"}));
  expectConsistent();

  // The fourth key's release does nothing either.
  up(DIK_4);
  EXPECT_EQ(keymap.layerCount, 3u);

  // Releasing the middle layer closes the gap.
  ClipPlayer* top = slot(DIK_3)->player.get();
  up(DIK_2);
  EXPECT_EQ(layers(), (Codes{DIK_1, DIK_3}));
  EXPECT_EQ(slot(DIK_3)->layerPos, 1);
  EXPECT_EQ(slot(DIK_2)->player, nullptr);
  EXPECT_EQ(players(), (std::vector<ClipPlayer*>{slot(DIK_1)->player.get(), top}));
  expectConsistent();

  // Room again: a new key goes on top.
  down(DIK_Q);
  EXPECT_EQ(layers(), (Codes{DIK_1, DIK_3, DIK_Q}));
  up(DIK_1);
  EXPECT_EQ(layers(), (Codes{DIK_3, DIK_Q}));
  EXPECT_EQ(slot(DIK_3)->layerPos, 0);
  EXPECT_EQ(slot(DIK_Q)->layerPos, 1);
  up(DIK_Q);
  up(DIK_3);
  EXPECT_EQ(keymap.layerCount, 0u);
  EXPECT_EQ(playersAlive(), 0);
  expectConsistent();
}

TEST_F(KeyHandlingTest, PressedAndReleasedInOneBatch) {
  down(DIK_1);
  up(DIK_1);
  EXPECT_EQ(backend.opened, (std::vector<std::string>{"b0_2"}));
  EXPECT_EQ(playersAlive(), 0);
  EXPECT_TRUE(players().empty());
}

TEST_F(KeyHandlingTest, PressStartsAPlayerForTheClip) {
  down(DIK_1);
  ASSERT_NE(slot(DIK_1)->player, nullptr);
  // The clip cannot be opened here, yet the player stays and counts as a layer.
  EXPECT_TRUE(slot(DIK_1)->player->started);
  EXPECT_EQ(players(), (std::vector<ClipPlayer*>{slot(DIK_1)->player.get()}));
}

TEST_F(KeyHandlingTest, PressOfAPlayingClipChangesNothing) {
  down(DIK_1);
  down(DIK_2);
  ClipPlayer* player = slot(DIK_1)->player.get();
  // Its key-up was lost (full screen left while held); a new press neither
  // lists it again nor opens a second player.
  down(DIK_1);
  EXPECT_EQ(layers(), (Codes{DIK_1, DIK_2}));
  EXPECT_EQ(slot(DIK_1)->player.get(), player);
  EXPECT_EQ(backend.opened.size(), 2u);
  expectConsistent();
  // ... and its key-up stops it.
  up(DIK_1);
  EXPECT_EQ(layers(), (Codes{DIK_2}));
  EXPECT_EQ(playersAlive(), 1);
  expectConsistent();
}

TEST_F(KeyHandlingTest, UpdatePlayer) {
  KeySlot s;
  s.playing = true;
  s.updatePlayer();  // no clip
  EXPECT_EQ(s.player, nullptr);
  s.setClip("");
  s.updatePlayer();  // empty path
  EXPECT_EQ(s.player, nullptr);
  EXPECT_TRUE(backend.opened.empty());

  s.setClip("c.avi");
  s.updatePlayer();
  ASSERT_NE(s.player, nullptr);
  ClipPlayer* first = s.player.get();
  const float startTime = first->startTime;
  s.updatePlayer();  // keeps the running player and its clock
  EXPECT_EQ(s.player.get(), first);
  EXPECT_EQ(s.player->startTime, startTime);
  EXPECT_EQ(backend.opened, (std::vector<std::string>{"c.avi"}));
  s.playing = false;
  s.updatePlayer();
  EXPECT_EQ(s.player, nullptr);
}

TEST_F(KeyHandlingTest, EffectsListInPressOrderAndCloseGaps) {
  down(DIK_LCONTROL);
  down(DIK_RCONTROL);  // both Ctrl keys list FX_NEGATIVE twice
  down(DIK_SPACE);
  down(DIK_HOME);
  EXPECT_EQ(effects(), (Codes{DIK_LCONTROL, DIK_RCONTROL, DIK_SPACE, DIK_HOME}));
  EXPECT_EQ(effectValueList(), (std::vector<int32_t>{FX_NEGATIVE, FX_NEGATIVE, FX_QUAD, FX_TRAIL}));
  up(DIK_RCONTROL);
  EXPECT_EQ(effects(), (Codes{DIK_LCONTROL, DIK_SPACE, DIK_HOME}));
  EXPECT_EQ(slot(DIK_SPACE)->effectPos, 1);
  EXPECT_EQ(slot(DIK_HOME)->effectPos, 2);
  up(DIK_LCONTROL);
  EXPECT_EQ(effectValueList(), (std::vector<int32_t>{FX_QUAD, FX_TRAIL}));
  expectConsistent();
  // Effects do not touch the blend mode.
  EXPECT_EQ(keymap.blendMode, BLEND_SELF_KEY);
}

TEST_F(KeyHandlingTest, EffectListHoldsAtMost32) {
  // Lost key-ups can list the same key again and again.
  for (int i = 0; i < 40; ++i) keymap.pressKey(DIK_DELETE);
  EXPECT_EQ(keymap.effectCount, 32u);
  EXPECT_EQ(slot(DIK_DELETE)->effectPos, 31);
  EXPECT_EQ(effectValueList(), std::vector<int32_t>(32, FX_STROBE));
}

TEST_F(KeyHandlingTest, ReleaseOfAnUnlistedEffectKeyKeepsOtherEffects) {
  // Home's key-down happened before the performance began.
  down(DIK_SPACE);
  down(DIK_DELETE);
  up(DIK_HOME);
  EXPECT_EQ(effects(), (Codes{DIK_SPACE, DIK_DELETE}));
  expectConsistent();
}

TEST_F(KeyHandlingTest, BlendKeysFallBackToTheSelfKey) {
  const struct {
    uint8_t code;
    int32_t mode;
  } keys[] = {{DIK_LMENU, BLEND_DIFFERENCE}, {DIK_RMENU, BLEND_DIFFERENCE}, {DIK_LSHIFT, BLEND_ALTERNATE},
              {DIK_RSHIFT, BLEND_ALTERNATE}, {DIK_INSERT, BLEND_BLUE_KEY},  {DIK_RETURN, BLEND_CROSSFADE}};
  for (const auto& k : keys) {
    down(k.code);
    EXPECT_EQ(keymap.blendMode, k.mode) << int(k.code);
    EXPECT_EQ(keymap.effectCount, 0u);
    up(k.code);
    EXPECT_EQ(keymap.blendMode, BLEND_SELF_KEY) << int(k.code);
  }

  // Alt then Shift; letting go of Shift while Alt is held gives the self key.
  down(DIK_LMENU);
  down(DIK_LSHIFT);
  EXPECT_EQ(keymap.blendMode, BLEND_ALTERNATE);
  up(DIK_LSHIFT);
  EXPECT_EQ(keymap.blendMode, BLEND_SELF_KEY);
  up(DIK_LMENU);
  EXPECT_EQ(keymap.blendMode, BLEND_SELF_KEY);
}

TEST_F(KeyHandlingTest, LevelStaysWithinItsLimits) {
  for (int i = 0; i < 20; ++i) tap(DIK_UP);
  EXPECT_EQ(keymap.level, MAX_LEVEL);
  keymap.level = DEFAULT_LEVEL;
  for (int i = 0; i < 20; ++i) tap(DIK_DOWN);
  EXPECT_EQ(keymap.level, 0);
  // A held key gives one step.
  down(DIK_UP);
  up(DIK_UP);
  EXPECT_EQ(keymap.level, 1);
}

TEST_F(KeyHandlingTest, BankSwitchStopsLayersAndKeepsEffects) {
  clipOn(2, DIK_1, "b2_1");
  down(DIK_SPACE);
  down(DIK_LSHIFT);
  keymap.level = 9;
  down(DIK_1);
  down(DIK_2);

  // F4: bank 3 holds no clip, nothing happens.
  tap(DIK_F4);
  EXPECT_EQ(keymap.currentBank, 0);
  EXPECT_EQ(layers(), (Codes{DIK_1, DIK_2}));

  down(DIK_F3);
  EXPECT_EQ(keymap.currentBank, 2);
  EXPECT_EQ(keymap.layerCount, 0u);
  EXPECT_EQ(playersAlive(), 0);
  EXPECT_FALSE(slotIn(0, DIK_1)->playing);
  EXPECT_EQ(effectValueList(), (std::vector<int32_t>{FX_QUAD}));
  EXPECT_EQ(keymap.blendMode, BLEND_ALTERNATE);
  EXPECT_EQ(keymap.level, 9);
  up(DIK_F3);

  // The held clip key's key-up reaches bank 2's slot of that code, which is
  // not playing.
  up(DIK_1);
  up(DIK_2);
  EXPECT_FALSE(slotIn(2, DIK_1)->playing);
  expectConsistent();

  // The F-key of the bank already shown stops its layers too.
  down(DIK_1);
  tap(DIK_F3);
  EXPECT_EQ(keymap.currentBank, 2);
  EXPECT_EQ(keymap.layerCount, 0u);
  EXPECT_EQ(playersAlive(), 0);

  // Back to bank 0; the held effect is released there.
  tap(DIK_F1);
  EXPECT_EQ(keymap.currentBank, 0);
  up(DIK_SPACE);
  EXPECT_EQ(keymap.effectCount, 0u);
  expectConsistent();
}

TEST_F(KeyHandlingTest, EveryFKeyReachesItsBank) {
  const uint8_t fkeys[BANK_COUNT] = {DIK_F1, DIK_F2, DIK_F3, DIK_F4,  DIK_F5,  DIK_F6,
                                     DIK_F7, DIK_F8, DIK_F9, DIK_F10, DIK_F11, DIK_F12};
  for (int b = 0; b < BANK_COUNT; ++b) keymap.bankUsed[b] = true;
  for (int b = BANK_COUNT - 1; b >= 0; --b) {
    tap(fkeys[b]);
    EXPECT_EQ(keymap.currentBank, b);
  }
}

TEST_F(KeyHandlingTest, LatchModeCycle) {
  tap(DIK_CAPITAL);
  EXPECT_TRUE(slot(DIK_1)->latchMode);
  EXPECT_TRUE(slot(DIK_SPACE)->latchMode);
  EXPECT_TRUE(slotIn(7, DIK_LSHIFT)->latchMode);
  EXPECT_FALSE(slot(DIK_F1)->latchMode);
  EXPECT_TRUE(slot(DIK_CAPITAL)->latched);

  // A clip key toggles: down starts, up leaves it playing, down again stops.
  tap(DIK_1);
  EXPECT_TRUE(slot(DIK_1)->playing);
  EXPECT_TRUE(slot(DIK_1)->latched);
  down(DIK_1);
  EXPECT_FALSE(slot(DIK_1)->playing);
  up(DIK_1);
  EXPECT_FALSE(slot(DIK_1)->latched);

  // Effect and blend-mode keys toggle the same way.
  tap(DIK_SPACE);
  tap(DIK_INSERT);
  EXPECT_EQ(effects(), (Codes{DIK_SPACE}));
  EXPECT_EQ(keymap.blendMode, BLEND_BLUE_KEY);
  tap(DIK_SPACE);
  EXPECT_EQ(keymap.effectCount, 0u);
  tap(DIK_INSERT);
  EXPECT_EQ(keymap.blendMode, BLEND_SELF_KEY);

  // System keys keep acting on each press.
  tap(DIK_UP);
  tap(DIK_UP);
  EXPECT_EQ(keymap.level, DEFAULT_LEVEL + 2);

  // Caps Lock again: everything stops and keys act while held again.
  tap(DIK_1);
  tap(DIK_2);
  tap(DIK_DELETE);
  tap(DIK_LMENU);
  down(DIK_CAPITAL);
  EXPECT_EQ(keymap.layerCount, 0u);
  EXPECT_EQ(keymap.effectCount, 0u);
  EXPECT_EQ(keymap.blendMode, BLEND_SELF_KEY);
  EXPECT_EQ(playersAlive(), 0);
  for (uint8_t code : {DIK_1, DIK_2, DIK_DELETE, DIK_LMENU}) {
    EXPECT_FALSE(slot(code)->latchMode) << int(code);
    EXPECT_FALSE(slot(code)->latched) << int(code);
  }
  up(DIK_CAPITAL);
  EXPECT_FALSE(slot(DIK_CAPITAL)->latched);
  EXPECT_TRUE(slot(DIK_CAPITAL)->latchMode);
  tap(DIK_1);
  EXPECT_FALSE(slot(DIK_1)->playing);
  expectConsistent();
}

TEST_F(KeyHandlingTest, LatchOnIsRefusedWhileLayersPlay) {
  down(DIK_SPACE);
  down(DIK_1);
  tap(DIK_CAPITAL);
  EXPECT_FALSE(slot(DIK_1)->latchMode);
  EXPECT_EQ(effects(), (Codes{DIK_SPACE}));
  EXPECT_TRUE(slot(DIK_CAPITAL)->latched);
  // The next Caps Lock press is latch off, which stops every layer.
  down(DIK_CAPITAL);
  EXPECT_EQ(keymap.layerCount, 0u);
  EXPECT_EQ(keymap.effectCount, 0u);
  EXPECT_EQ(playersAlive(), 0);
  up(DIK_CAPITAL);
  // The clip key's key-up is a release of a clip that is not playing.
  up(DIK_1);
  expectConsistent();
}

TEST_F(KeyHandlingTest, EffectHeldWhileLatchOnRuns) {
  down(DIK_SPACE);
  tap(DIK_CAPITAL);
  EXPECT_EQ(keymap.effectCount, 0u);  // dropped at once
  up(DIK_SPACE);
  EXPECT_TRUE(slot(DIK_SPACE)->latched);
  // Next press and release only clear latched.
  tap(DIK_SPACE);
  EXPECT_FALSE(slot(DIK_SPACE)->latched);
  EXPECT_EQ(keymap.effectCount, 0u);
  // The press after that switches it on.
  tap(DIK_SPACE);
  EXPECT_EQ(effects(), (Codes{DIK_SPACE}));
}

TEST_F(KeyHandlingTest, StaleLatchedEffectDoesNotDropAnotherEffect) {
  down(DIK_SPACE);
  tap(DIK_CAPITAL);
  up(DIK_SPACE);  // Space latched, but not listed
  tap(DIK_DELETE);
  EXPECT_EQ(effects(), (Codes{DIK_DELETE}));
  tap(DIK_SPACE);  // a release of Space: Delete stays on
  EXPECT_EQ(effects(), (Codes{DIK_DELETE}));
  EXPECT_FALSE(slot(DIK_SPACE)->latched);
  tap(DIK_SPACE);
  EXPECT_EQ(effects(), (Codes{DIK_DELETE, DIK_SPACE}));
  tap(DIK_DELETE);
  EXPECT_EQ(effects(), (Codes{DIK_SPACE}));
  expectConsistent();
}

TEST_F(KeyHandlingTest, LatchedClipStoppedByABankSwitch) {
  clipOn(1, DIK_1, "b1_1");
  tap(DIK_CAPITAL);
  tap(DIK_1);
  ASSERT_TRUE(slot(DIK_1)->playing);
  tap(DIK_F2);
  EXPECT_EQ(keymap.currentBank, 1);
  EXPECT_FALSE(slotIn(0, DIK_1)->playing);
  EXPECT_TRUE(slotIn(0, DIK_1)->latched);
  tap(DIK_F1);
  // Back in its bank: the next press and release only clear latched ...
  tap(DIK_1);
  EXPECT_FALSE(slot(DIK_1)->playing);
  EXPECT_FALSE(slot(DIK_1)->latched);
  // ... and the press after that starts it again.
  down(DIK_1);
  EXPECT_TRUE(slot(DIK_1)->playing);
  expectConsistent();
}

TEST_F(KeyHandlingTest, EachBankHasItsOwnCapsLock) {
  clipOn(1, DIK_1, "b1_1");
  tap(DIK_CAPITAL);  // latch on, bank 0's Caps Lock latched
  tap(DIK_F2);
  EXPECT_FALSE(slot(DIK_CAPITAL)->latched);
  tap(DIK_CAPITAL);  // latch on again in bank 1
  EXPECT_TRUE(slot(DIK_1)->latchMode);
  EXPECT_TRUE(slot(DIK_CAPITAL)->latched);
  tap(DIK_CAPITAL);  // latch off
  EXPECT_FALSE(slot(DIK_1)->latchMode);
  EXPECT_FALSE(slotIn(0, DIK_1)->latchMode);
  // Bank 0's Caps Lock is still latched: its next press is latch off.
  tap(DIK_F1);
  EXPECT_TRUE(slot(DIK_CAPITAL)->latched);
  tap(DIK_CAPITAL);
  EXPECT_FALSE(slot(DIK_CAPITAL)->latched);
  EXPECT_FALSE(slot(DIK_1)->latchMode);
  tap(DIK_CAPITAL);
  EXPECT_TRUE(slot(DIK_1)->latchMode);
}

TEST_F(KeyHandlingTest, PerFrameQueriesSkipWhatTheyCannotName) {
  down(DIK_1);
  down(DIK_2);
  down(DIK_SPACE);
  down(DIK_HOME);
  // A listed entry whose key has no slot in the current bank.
  keymap.layerList[0] = DIK_9;
  keymap.effectList[0] = DIK_9;
  uint32_t count = 0;
  std::array<ClipPlayer*, KEY_LIST_SIZE> out;
  out.fill(reinterpret_cast<ClipPlayer*>(&backend));
  keymap.layerPlayers(count, out);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(out[0], nullptr);
  EXPECT_EQ(out[1], slot(DIK_2)->player.get());
  std::array<int32_t, KEY_LIST_SIZE> values;
  values.fill(-1);
  keymap.effectValues(count, values);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(values[0], -1);
  EXPECT_EQ(values[1], FX_TRAIL);
}

TEST_F(KeyHandlingTest, KindFlagsAreTriedOneAfterTheOther) {
  // A slot that is both a clip and an effect key does both.
  slot(DIK_Q)->makeEffectKey(FX_HFLIP);
  down(DIK_Q);
  EXPECT_EQ(layers(), (Codes{DIK_Q}));
  EXPECT_EQ(effects(), (Codes{DIK_Q}));
  up(DIK_Q);
  EXPECT_EQ(keymap.layerCount, 0u);
  EXPECT_EQ(keymap.effectCount, 0u);
}
