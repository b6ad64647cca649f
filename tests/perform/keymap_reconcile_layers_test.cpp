/*
 * Checks how reconcileLayers brings the layer list and the playing slots back into agreement after
 * edits made while layers were held. The fixture leaves three layers, an effect and a blend key
 * down; each test then disturbs that state, reconciles, and compares the layers left. The call
 * returns how many things it changed, so 0 means that the state was already consistent.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "keymap_fixture.h"

using Codes = std::vector<uint8_t>;

// State left over from one performance, then editing, then the next
// performance's start.
class ReconcileLayersTest : public KeymapTest {
 protected:
  // Keys 1 to 4 get clips in bank 0, and key 1 gets another in bank 1. Keys 1, 2 and 3 go down
  // without coming up, so they are layers in that order, while key 4 has a clip that does not
  // play.
  void SetUp() override {
    KeymapTest::SetUp();
    for (uint8_t code : {DIK_1, DIK_2, DIK_3, DIK_4}) keymap.assignClip(code, "c" + std::to_string(code));
    clipOn(1, DIK_1, "b1");
    // Three layers held when full screen was left, plus a held effect and
    // blend key.
    down(DIK_1);
    down(DIK_2);
    down(DIK_3);
    down(DIK_SPACE);
    down(DIK_LMENU);
  }
};

TEST_F(ReconcileLayersTest, ConsistentStatePassesUnchanged) {
  ClipPlayer* bottom = slot(DIK_1)->player.get();
  EXPECT_EQ(keymap.reconcileLayers(), 0);
  EXPECT_EQ(layers(), (Codes{DIK_1, DIK_2, DIK_3}));
  // The same player object shows that the layer was left running and not stopped and opened again.
  EXPECT_EQ(slot(DIK_1)->player.get(), bottom);
  EXPECT_EQ(effects(), (Codes{DIK_SPACE}));
  EXPECT_EQ(keymap.blendMode, BLEND_DIFFERENCE);
  expectConsistent();
  // The layers go on; tapping a held key stops it.
  tap(DIK_2);
  EXPECT_EQ(layers(), (Codes{DIK_1, DIK_3}));

  Keymap fresh;
  EXPECT_EQ(fresh.reconcileLayers(), 0);
}

struct EditCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table can capture nothing and work only
  // through the keymap they are given.
  void (*edit)(Keymap&);
  Codes left;
};

class ReconcileAfterEditingTest : public ReconcileLayersTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(ReconcileAfterEditingTest, LeavesOnlyPlayableLayers) {
  GetParam().edit(keymap);
  EXPECT_GT(keymap.reconcileLayers(), 0);
  EXPECT_EQ(layers(), GetParam().left);
  expectConsistent();
  // Counts the living players as well as the list, since a slot that lost its entry could
  // otherwise keep its player open unseen.
  EXPECT_EQ(playersAlive(), static_cast<int>(GetParam().left.size()));
  EXPECT_EQ(keymap.reconcileLayers(), 0);

  // The next performance plays normally: every key starts and stops.
  for (uint8_t code : {DIK_1, DIK_2, DIK_3, DIK_4, DIK_9, DIK_0}) tap(code);
  EXPECT_EQ(keymap.layerCount, 0u);
  EXPECT_EQ(playersAlive(), 0);
  down(DIK_1);
  down(DIK_2);
  expectConsistent();
}

// A layer entry is a key code and does not follow its clip. moveSlot takes the destination first,
// so moving 3 onto 1 leaves 1 and 2. Swapping 1 with 3 keeps both entries because both slots play;
// swapping 2 with 4 puts a stopped clip under entry 2, which is dropped, and the playing clip now
// on 4 is stopped.
INSTANTIATE_TEST_SUITE_P(
    Edits, ReconcileAfterEditingTest,
    ::testing::Values(
        EditCase{"Deleted", [](Keymap& k) { k.deleteSlot(DIK_2); }, {DIK_1, DIK_3}},
        EditCase{"Replaced", [](Keymap& k) { k.assignClip(DIK_1, "new"); }, {DIK_2, DIK_3}},
        EditCase{"MovedToAnEmptyKey", [](Keymap& k) { k.moveSlot(DIK_9, DIK_3); }, {DIK_1, DIK_2}},
        EditCase{"MovedOntoAnotherLayer", [](Keymap& k) { k.moveSlot(DIK_1, DIK_3); }, {DIK_1, DIK_2}},
        EditCase{"SwappedWithEachOther", [](Keymap& k) { k.swapSlots(DIK_1, DIK_3); }, {DIK_1, DIK_2, DIK_3}},
        EditCase{"SwappedWithAStoppedClip", [](Keymap& k) { k.swapSlots(DIK_2, DIK_4); }, {DIK_1, DIK_3}},
        EditCase{"SwappedWithAnEmptyKey", [](Keymap& k) { k.swapSlots(DIK_3, DIK_0); }, {DIK_1, DIK_2}},
        EditCase{"BankChanged", [](Keymap& k) { k.currentBank = 1; }, {}},
        EditCase{"NewKeymap",
                 [](Keymap& k) {
                   // deleteSlot works on the current bank, so the loop steps through the banks and
                   // returns to bank 0 at the end.
                   for (int b = 0; b < BANK_COUNT; ++b) {
                     k.currentBank = b;
                     for (int i = 0; i < KEYS_PER_BANK; ++i) k.deleteSlot(Keymap::keyCodeForIndex(i));
                   }
                   k.clearBankFlags();
                   k.currentBank = 0;
                 },
                 {}}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST_F(ReconcileLayersTest, PlayingSlotInAnotherBankIsStopped) {
  // A layer of bank 1 whose entry was lost: the bank was changed in the
  // editor while it played.
  tap(DIK_F2);
  down(DIK_1);
  ASSERT_TRUE(slotIn(1, DIK_1)->playing);
  // Sets the field directly, without the stop that a bank key brings. The entry for key 1 now
  // points at bank 0's slot, which is not playing.
  keymap.currentBank = 0;
  EXPECT_EQ(keymap.reconcileLayers(), 2);  // the entry dropped, the slot stopped
  EXPECT_FALSE(slotIn(1, DIK_1)->playing);
  EXPECT_EQ(slotIn(1, DIK_1)->player, nullptr);
  EXPECT_EQ(keymap.layerCount, 0u);
  expectConsistent();
}

TEST_F(ReconcileLayersTest, ListWithGapsDuplicatesAndWrongCount) {
  // Only the list is overwritten; the slots of keys 1, 2 and 3 go on playing.
  keymap.layerList = {};
  keymap.layerList[1] = DIK_3;
  keymap.layerList[2] = DIK_3;
  keymap.layerList[5] = DIK_1;
  keymap.layerList[7] = DIK_9;  // no slot
  // The count is too low on purpose: the entry at index 5 has to be found all the same. The second
  // 3 and the 9 without a slot go, the rest closes up in list order as 3, 1, and key 2 is stopped
  // for want of an entry.
  keymap.layerCount = 2;
  EXPECT_GT(keymap.reconcileLayers(), 0);
  EXPECT_EQ(layers(), (Codes{DIK_3, DIK_1}));
  EXPECT_FALSE(slot(DIK_2)->playing);
  EXPECT_EQ(slot(DIK_2)->player, nullptr);
  expectConsistent();
}
