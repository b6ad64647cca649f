// An edit seen as the keys it changed: what kind it is, and the keymap put
// back from it with the slots that stay kept.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "perform/dik_codes.h"
#include "perform/key_slot.h"
#include "perform/keymap.h"
#include "perform/keymap_change.h"
#include "perform/keymap_hooks.h"
#include "perform/keymap_snapshot.h"

namespace {

struct Key {
  int bank;
  int index;
  const char* clip;  // nullptr: empty
};

// Each listed key marks its bank used even when its clip is null, so {6, 0, nullptr} gives a
// snapshot that differs from an empty one only in bankUsed[6].
KeymapSnapshot snapshotWith(const std::vector<Key>& keys) {
  KeymapSnapshot snapshot;
  for (const Key& key : keys) {
    if (key.clip) snapshot.clips[key.bank][key.index] = key.clip;
    snapshot.bankUsed[key.bank] = true;
  }
  return snapshot;
}

TEST(KeymapChangeTest, NamesWhatTheEditDid) {
  struct Case {
    const char* name;
    std::vector<Key> before;
    std::vector<Key> after;
    KeymapChangeKind kind;
    size_t keys;
  };
  // Cases that empty a key list it again with a null clip, so the bank flag is the same at both
  // ends and only the clips differ. A clip that changes bank counts as REPLACE rather than MOVE,
  // and a flag that changes without any clip is REPLACE with no keys rather than NONE.
  const Case cases[] = {
      {"nothing", {{0, 1, "a"}}, {{0, 1, "a"}}, KeymapChangeKind::NONE, 0},
      {"added", {}, {{0, 0, "a"}, {3, 9, "b"}}, KeymapChangeKind::ADD, 2},
      {"deleted", {{0, 0, "a"}, {0, 5, "b"}}, {{0, 0, nullptr}, {0, 5, nullptr}}, KeymapChangeKind::DELETE, 2},
      {"moved", {{2, 0, "a"}}, {{2, 0, nullptr}, {2, 7, "a"}}, KeymapChangeKind::MOVE, 2},
      {"swapped", {{2, 0, "a"}, {2, 7, "b"}}, {{2, 0, "b"}, {2, 7, "a"}}, KeymapChangeKind::SWAP, 2},
      {"moved to another bank", {{0, 0, "a"}, {1, 0, nullptr}}, {{0, 0, nullptr}, {1, 0, "a"}},
       KeymapChangeKind::REPLACE, 2},
      {"replaced", {{0, 4, "a"}}, {{0, 4, "a copy"}}, KeymapChangeKind::REPLACE, 1},
      {"replaced and added", {{0, 4, "a"}}, {{0, 4, "b"}, {0, 5, "c"}}, KeymapChangeKind::REPLACE, 2},
      {"a bank flag alone", {}, {{6, 0, nullptr}}, KeymapChangeKind::REPLACE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const KeymapSnapshot before = snapshotWith(c.before);
    const KeymapSnapshot after = snapshotWith(c.after);
    const KeymapChange change = describeChange(before, after);
    EXPECT_EQ(change.kind, c.kind);
    // Counts positions whose clip differs, not clips: moving a from index 0 to index 7 changes
    // both ends and gives 2, while a clip replaced in place gives 1.
    EXPECT_EQ(change.keys.size(), c.keys);
    // Applied either way to the state at the other end, it gives that end back.
    KeymapSnapshot state = after;
    // True takes the state back to before and false takes it forward to after, so the second call
    // relies on the first having arrived.
    applyChange(state, change, true);
    EXPECT_TRUE(state == before);
    applyChange(state, change, false);
    EXPECT_TRUE(state == after);
  }
}

// Counts the thumbnails built.
class CountingHooks : public KeymapHooks {
 public:
  int buildThumbnail(KeySlot& slot) override {
    built.push_back(slot.clipPath);
    return 1;
  }
  void requestRepaint(int, int, int, int) override {}
  // Up on show and down on clear, so zero at the end means the two were balanced.
  void showWaitCursor() override { ++waits; }
  void clearCursor() override { --waits; }
  std::vector<std::string> built;
  int waits = 0;
};

TEST(KeymapSnapshotTest, RestoringKeepsTheSlotsOfClipsThatStayAndBuildsOnlyWhatComesBack) {
  Keymap keymap;
  keymap.installPresets();
  CountingHooks hooks;
  keymap.hooks = &hooks;
  const uint8_t one = Keymap::keyCodeForIndex(0);
  const uint8_t two = Keymap::keyCodeForIndex(1);
  const uint8_t three = Keymap::keyCodeForIndex(2);
  keymap.assignClip(one, "/a.avi");
  keymap.assignClip(two, "/b.avi");
  keymap.assignClip(three, "/same.avi");
  const KeymapSnapshot before = snapshotOf(keymap);
  // Raw pointers, kept to tell by address whether a slot object survives; the keymap still owns
  // the slots.
  KeySlot* a = keymap.slots[0][one].get();
  KeySlot* same = keymap.slots[0][three].get();
  KeySlot* control = keymap.slots[5][DIK_LCONTROL].get();

  // a moves to bank 1, b goes, same stays.
  keymap.slots[1][one] = std::move(keymap.slots[0][one]);
  // Moving the pointer directly bypasses the keymap's own calls, so the flag has to be set by
  // hand.
  keymap.bankUsed[1] = true;
  keymap.deleteSlot(two);
  const KeymapSnapshot after = snapshotOf(keymap);

  restoreSnapshot(keymap, before);
  EXPECT_TRUE(snapshotOf(keymap) == before);
  EXPECT_EQ(keymap.slots[0][one].get(), a);
  EXPECT_EQ(keymap.slots[0][three].get(), same);
  EXPECT_NE(keymap.slots[0][two], nullptr);
  // The delete destroyed b's slot, so it alone is made anew and needs a thumbnail; a and same keep
  // their objects.
  EXPECT_EQ(hooks.built, std::vector<std::string>{"/b.avi"});
  EXPECT_EQ(hooks.waits, 0);
  EXPECT_EQ(keymap.slots[5][DIK_LCONTROL].get(), control);
  EXPECT_FALSE(keymap.bankUsed[1]);

  // And forward again: a goes back to bank 1, nothing is built.
  hooks.built.clear();
  restoreSnapshot(keymap, after);
  EXPECT_TRUE(snapshotOf(keymap) == after);
  EXPECT_EQ(keymap.slots[1][one].get(), a);
  EXPECT_TRUE(hooks.built.empty());
}

}  // namespace
