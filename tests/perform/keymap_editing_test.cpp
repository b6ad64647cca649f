/*
 * Drives the keymap's editing calls (assign, auto-place, move, swap, delete, refresh and rebuild)
 * and checks the slots, the bank and dirty flags and the hook calls that result. Edits by key code
 * act on the current bank, so tests set currentBank first, or use the fixture's clipOn, which
 * switches bank for one assignment and back. Hook calls land as text in a single list, which lets
 * a test compare their order as well as their content. Where setup calls must stay out of that
 * list, the hooks are attached late or the list is cleared first.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "keymap_fixture.h"
#include "perform/keymap_hooks.h"

namespace {

// Keeps every call in order as text, e.g. "wait", "build a.avi",
// "repaint 44 69 79 93", "clear".
class RecordingHooks : public KeymapHooks {
 public:
  int buildThumbnail(KeySlot& slot) override {
    calls.push_back("build " + slot.clipPath);
    // Presets have no clip and report 0, as nothing would be built for them.
    return slot.hasClip ? 1 : 0;
  }
  void requestRepaint(int left, int top, int right, int bottom) override {
    calls.push_back("repaint " + std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(right) + " " +
                    std::to_string(bottom));
  }
  void showWaitCursor() override { calls.push_back("wait"); }
  void clearCursor() override { calls.push_back("clear"); }
  std::vector<std::string> calls;
};

// Rectangles are left, top, right, bottom: this one is the whole panel, the next the strip that a
// rebuild repaints once per bank.
const std::string ALL = "repaint 0 0 640 260";
const std::string LAMPS = "repaint 9 16 487 32";

}  // namespace

class KeymapEditingTest : public KeymapTest {
 protected:
  // Goes through clipOn, so the bank is also marked used and the shown bank stays as it was.
  void fillPanelKeys(int bank) {
    for (int i = 0; i < KEYS_PER_BANK; ++i) clipOn(bank, Keymap::keyCodeForIndex(i), "full.avi");
  }
};

TEST_F(KeymapEditingTest, AssignClipReplacesWithoutDirty) {
  // A bank other than 0, so that a flag or slot wrongly put in bank 0 would show.
  keymap.currentBank = 4;
  ASSERT_EQ(keymap.assignClip(DIK_Q, "a.avi"), 1);
  KeySlot* first = slot(DIK_Q);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->hasClip);
  EXPECT_EQ(first->clipPath, "a.avi");
  EXPECT_TRUE(keymap.bankUsed[4]);
  EXPECT_FALSE(keymap.bankUsed[0]);
  EXPECT_FALSE(keymap.dirty);
  EXPECT_EQ(keymap.freeKeyCount(), 39);
  EXPECT_EQ(slotIn(0, DIK_Q), nullptr);

  // The replaced slot takes its player with it.
  down(DIK_Q);
  ASSERT_NE(first->player, nullptr);
  // This destroys the slot that first points to, so from here on the slot is looked up again by
  // its key.
  keymap.assignClip(DIK_Q, "b.avi");
  EXPECT_EQ(slot(DIK_Q)->clipPath, "b.avi");
  EXPECT_FALSE(slot(DIK_Q)->playing);
  EXPECT_EQ(playersAlive(), 0);
}

TEST_F(KeymapEditingTest, AutoPlaceStartsAtBankZeroWhateverBankIsShown) {
  RecordingHooks hooks;
  keymap.hooks = &hooks;
  keymap.currentBank = 5;
  ASSERT_EQ(keymap.autoPlaceClip("a.avi"), 1);
  ASSERT_NE(slotIn(0, DIK_1), nullptr);
  EXPECT_EQ(slotIn(0, DIK_1)->clipPath, "a.avi");
  EXPECT_EQ(keymap.currentBank, 5);
  EXPECT_TRUE(keymap.bankUsed[0]);
  EXPECT_FALSE(keymap.dirty);
  // Built, but bank 0 is not shown, so nothing is repainted.
  EXPECT_EQ(hooks.calls, (std::vector<std::string>{"wait", "build a.avi", "clear"}));

  ASSERT_EQ(keymap.autoPlaceClip("b.avi"), 1);
  EXPECT_EQ(slotIn(0, DIK_2)->clipPath, "b.avi");
}

TEST_F(KeymapEditingTest, AutoPlaceFillsHolesInPanelOrderThenNextBank) {
  // With bank 0 full, the two deletes leave exactly two holes; the third clip then has to go to
  // the first key of bank 1.
  fillPanelKeys(0);
  keymap.currentBank = 0;
  keymap.deleteSlot(DIK_A);
  keymap.deleteSlot(DIK_Z);
  ASSERT_EQ(keymap.autoPlaceClip("x.avi"), 1);
  EXPECT_EQ(slotIn(0, DIK_A)->clipPath, "x.avi");
  ASSERT_EQ(keymap.autoPlaceClip("y.avi"), 1);
  EXPECT_EQ(slotIn(0, DIK_Z)->clipPath, "y.avi");
  ASSERT_EQ(keymap.autoPlaceClip("z.avi"), 1);
  EXPECT_EQ(slotIn(1, DIK_1)->clipPath, "z.avi");
  EXPECT_TRUE(keymap.bankUsed[1]);
}

TEST_F(KeymapEditingTest, AutoPlaceWithEveryPanelKeyTakenChangesNothing) {
  for (int b = 0; b < BANK_COUNT; ++b) fillPanelKeys(b);
  // Clears the flags that filling set but leaves the slots, so a flag set by the failed placement
  // would be noticed.
  keymap.clearBankFlags();
  RecordingHooks hooks;
  keymap.hooks = &hooks;
  EXPECT_EQ(keymap.autoPlaceClip("late.avi"), 0);
  // The refusal comes before any hook call, so not even the wait cursor is shown.
  EXPECT_TRUE(hooks.calls.empty());
  for (int b = 0; b < BANK_COUNT; ++b) {
    EXPECT_FALSE(keymap.bankUsed[b]);
    for (int i = 0; i < KEYS_PER_BANK; ++i) EXPECT_EQ(slotIn(b, Keymap::keyCodeForIndex(i))->clipPath, "full.avi");
  }
}

TEST_F(KeymapEditingTest, MoveSwapDeleteAndTheirFlags) {
  keymap.currentBank = 2;
  keymap.assignClip(DIK_E, "e.avi");
  keymap.assignClip(DIK_R, "r.avi");
  KeySlot* e = slot(DIK_E);
  KeySlot* r = slot(DIK_R);

  // Swapping a key with itself is refused with 0 and leaves dirty alone, unlike moveSlot, which
  // returns 1 and sets dirty in the same situation.
  EXPECT_EQ(keymap.swapSlots(DIK_E, DIK_E), 0);
  EXPECT_FALSE(keymap.dirty);
  EXPECT_EQ(slot(DIK_E), e);

  EXPECT_EQ(keymap.swapSlots(DIK_E, DIK_R), 1);
  EXPECT_TRUE(keymap.dirty);
  EXPECT_EQ(slot(DIK_E), r);
  EXPECT_EQ(slot(DIK_R), e);

  // Swapping with an empty key moves the clip.
  keymap.dirty = false;
  EXPECT_EQ(keymap.swapSlots(DIK_R, DIK_T), 1);
  EXPECT_TRUE(keymap.dirty);
  EXPECT_EQ(slot(DIK_R), nullptr);
  EXPECT_EQ(slot(DIK_T), e);

  keymap.dirty = false;
  // The destination comes first and the source second: the clip on T goes to Y.
  EXPECT_EQ(keymap.moveSlot(DIK_Y, DIK_T), 1);
  EXPECT_TRUE(keymap.dirty);
  EXPECT_EQ(slot(DIK_T), nullptr);
  EXPECT_EQ(slot(DIK_Y), e);

  // Onto an occupied key: the slot there is destroyed.
  EXPECT_EQ(keymap.moveSlot(DIK_E, DIK_Y), 1);
  EXPECT_EQ(slot(DIK_E), e);
  EXPECT_EQ(slot(DIK_Y), nullptr);

  // From an empty key: both end empty.
  EXPECT_EQ(keymap.moveSlot(DIK_E, DIK_U), 1);
  EXPECT_EQ(slot(DIK_E), nullptr);
  EXPECT_EQ(slot(DIK_U), nullptr);

  keymap.dirty = false;
  // Deleting an empty key still succeeds and marks the keymap dirty.
  EXPECT_EQ(keymap.deleteSlot(DIK_P), 1);
  EXPECT_TRUE(keymap.dirty);

  EXPECT_EQ(keymap.freeKeyCount(), 40);
  // Removing the last clip does not reset the bank's flag; that takes clearBankFlags.
  EXPECT_TRUE(keymap.bankUsed[2]);
  EXPECT_EQ(keymap.clearBankFlags(), 1);
  EXPECT_FALSE(keymap.bankUsed[2]);
}

TEST_F(KeymapEditingTest, MovingAKeyOntoItselfKeepsItsClip) {
  keymap.assignClip(DIK_E, "e.avi");
  KeySlot* e = slot(DIK_E);
  EXPECT_EQ(keymap.moveSlot(DIK_E, DIK_E), 1);
  EXPECT_TRUE(keymap.dirty);
  EXPECT_EQ(slot(DIK_E), e);

  keymap.dirty = false;
  EXPECT_EQ(keymap.moveSlot(DIK_W, DIK_W), 1);
  EXPECT_TRUE(keymap.dirty);
  EXPECT_EQ(slot(DIK_W), nullptr);
}

TEST_F(KeymapEditingTest, NewCommandSequenceKeepsPresets) {
  for (int b = 0; b < BANK_COUNT; ++b) clipOn(b, DIK_M, "m.avi");
  keymap.level = 20;
  for (int b = 0; b < BANK_COUNT; ++b) {
    // deleteSlot works on the current bank, so each bank has to be shown in turn. Only panel codes
    // are deleted, which is why the Ctrl and Caps Lock presets survive.
    keymap.currentBank = b;
    for (int i = 0; i < KEYS_PER_BANK; ++i) keymap.deleteSlot(Keymap::keyCodeForIndex(i));
  }
  keymap.clearBankFlags();
  keymap.dirty = false;
  keymap.currentBank = 0;
  for (int b = 0; b < BANK_COUNT; ++b) {
    EXPECT_FALSE(keymap.bankUsed[b]);
    EXPECT_EQ(slotIn(b, DIK_M), nullptr);
    ASSERT_NE(slotIn(b, DIK_LCONTROL), nullptr);
    EXPECT_EQ(slotIn(b, DIK_LCONTROL)->value, FX_NEGATIVE);
    EXPECT_TRUE(slotIn(b, DIK_CAPITAL)->latchMode);
  }
  EXPECT_EQ(keymap.level, 20);
}

TEST_F(KeymapEditingTest, RefreshSlotRepaintsOnlyTheShownBank) {
  RecordingHooks hooks;
  keymap.hooks = &hooks;
  keymap.currentBank = 3;
  keymap.assignClip(DIK_1, "one.avi");
  keymap.assignClip(DIK_SLASH, "slash.avi");
  keymap.assignClip(DIK_MINUS, "minus.avi");
  clipOn(7, DIK_S, "s.avi");

  // Cells are 35 wide and 24 high, with rows 32 apart, starting at 44, 69. Index 39 gives left 44
  // + 9 * 35 = 359 and top 69 + 3 * 32 = 165.
  const struct {
    int bank;
    uint8_t code;
    std::vector<std::string> calls;
  } cases[] = {
      // The first key also repaints the whole panel (its bank lamp), first.
      {3, DIK_1, {"wait", "build one.avi", ALL, "repaint 44 69 79 93", "clear"}},
      // Index 39: row 3, column 9.
      {3, DIK_SLASH, {"wait", "build slash.avi", "repaint 359 165 394 189", "clear"}},
      // Not a panel key: built, no cell.
      {3, DIK_MINUS, {"wait", "build minus.avi", "clear"}},
      {7, DIK_S, {"wait", "build s.avi", "clear"}},
  };
  for (const auto& c : cases) {
    hooks.calls.clear();
    EXPECT_EQ(keymap.refreshSlot(c.bank, c.code), 1);
    EXPECT_EQ(hooks.calls, c.calls) << c.bank << " " << int(c.code);
  }

  // A key without a slot is repainted but nothing is built; a bank out of
  // range is refused.
  hooks.calls.clear();
  EXPECT_EQ(keymap.refreshSlot(3, DIK_K), 1);
  EXPECT_EQ(hooks.calls, (std::vector<std::string>{"wait", "repaint 289 133 324 157", "clear"}));
  hooks.calls.clear();
  // Valid banks run from 0 to 11, so 12 is the first one past the end.
  EXPECT_EQ(keymap.refreshSlot(12, DIK_1), 0);
  EXPECT_EQ(keymap.refreshSlot(-1, DIK_1), 0);
  EXPECT_TRUE(hooks.calls.empty());
}

TEST_F(KeymapEditingTest, RebuildThumbnailsWalksEveryBankInCodeOrder) {
  RecordingHooks hooks;
  keymap.currentBank = 1;
  keymap.assignClip(DIK_W, "w.avi");      // index 11: row 1, column 1
  keymap.assignClip(DIK_2, "two.avi");    // index 1: row 0, column 1
  keymap.assignClip(DIK_MINUS, "m.avi");  // not on the panel
  clipOn(0, DIK_Z, "z.avi");
  // Attached only now, so the list starts with the rebuild's own calls.
  keymap.hooks = &hooks;
  EXPECT_EQ(keymap.rebuildThumbnails(), 1);

  // Every slot is handed to the builder (presets too: the builder skips
  // them); only cells of the shown bank are repainted, each after its build.
  std::vector<std::string> expected{"wait"};
  for (int b = 0; b < BANK_COUNT; ++b) {
    expected.push_back(LAMPS);
    for (int code = 0; code < 256; ++code) {
      // Taken from the keymap itself in rising code order, so presets need no list here. The clips
      // on Minus and in bank 0 add a build line but no repaint.
      if (!keymap.slots[b][code]) continue;
      expected.push_back("build " + keymap.slots[b][code]->clipPath);
      if (b == 1 && code == DIK_2) expected.push_back("repaint 79 69 114 93");
      if (b == 1 && code == DIK_W) expected.push_back("repaint 79 101 114 125");
    }
  }
  expected.push_back("clear");
  EXPECT_EQ(hooks.calls, expected);
}

TEST_F(KeymapEditingTest, WithoutHooksNothingIsBuiltOrRepainted) {
  keymap.assignClip(DIK_1, "one.avi");
  EXPECT_EQ(keymap.refreshSlot(0, DIK_1), 1);
  EXPECT_EQ(keymap.rebuildThumbnails(), 1);
  // Key 1 is taken, so the clip goes to key 2 even with no hooks attached.
  EXPECT_EQ(keymap.autoPlaceClip("two.avi"), 1);
  EXPECT_EQ(slot(DIK_1)->thumbnail, nullptr);
  EXPECT_EQ(slot(DIK_2)->clipPath, "two.avi");
}
