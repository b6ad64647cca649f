/*
 * Saves and loads a Keymap through the free functions alone and checks the three read results.
 * Entries name a bank, a key index and a path, so keymapEntriesOf() lets whole keymaps be compared
 * in one step.
 */
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/keymap_file.h"
#include "perform/keymap.h"

namespace {

// A keymap read and written with no editor around it, as a render and the
// tool do: no application, no file commands, no host.
class KeymapFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "velvamix-kmp-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string path(const std::string& name) const { return dir + "/" + name; }
  std::string dir;
};

TEST_F(KeymapFileTest, ABareKeymapSavesAndLoadsBankByBank) {
  Keymap saved;
  saved.installPresets();
  saved.currentBank = 4;
  // The clip goes to the bank that is current, 4, on the last of the 40 panel keys.
  saved.assignClip(Keymap::keyCodeForIndex(39), "/clips/last.avi");
  saved.currentBank = 0;
  saved.assignClip(Keymap::keyCodeForIndex(3), "/clips/first.avi");
  // Neither clip's bank, so the entries must come from the slots and the later 0 must come from
  // saving.
  saved.currentBank = 9;
  saved.dirty = true;
  const std::vector<KeymapEntry> entries = {{0, 3, "/clips/first.avi"}, {4, 39, "/clips/last.avi"}};
  EXPECT_EQ(keymapEntriesOf(saved), entries);

  ASSERT_EQ(saveNewKeymapFile(saved, path("set.kmp")), KeymapWrite::WRITTEN);
  EXPECT_FALSE(saved.dirty);
  EXPECT_EQ(saved.currentBank, 0);
  // A second save to the same path is refused because the file exists.
  EXPECT_EQ(saveNewKeymapFile(saved, path("set.kmp")), KeymapWrite::NOT_CREATED);

  Keymap loaded;
  loaded.installPresets();
  // Loading must end on bank 0 wherever the keymap stood.
  loaded.currentBank = 7;
  EXPECT_EQ(loadKeymapFile(loaded, path("set.kmp")), KeymapRead::READ);
  EXPECT_EQ(keymapEntriesOf(loaded), entries);
  EXPECT_TRUE(loaded.bankUsed[4]);
  EXPECT_EQ(loaded.currentBank, 0);
}

TEST_F(KeymapFileTest, WhatCannotBeLoadedLeavesTheKeymapAsItWas) {
  std::filesystem::create_directory(path("folder.kmp"));
  {
    std::FILE* other = std::fopen(path("other.kmp").c_str(), "wb");
    ASSERT_NE(other, nullptr);
    std::fputs("not a keymap at all", other);
    std::fclose(other);
  }
  struct Case {
    const char* name;
    std::string file;
    KeymapRead result;
  };
  const std::vector<Case> cases = {
      {"missing", path("missing.kmp"), KeymapRead::NOT_OPENED},
      {"a folder", path("folder.kmp"), KeymapRead::NOT_OPENED},
      {"another kind of file", path("other.kmp"), KeymapRead::NOT_A_KEYMAP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Keymap keymap;
    keymap.currentBank = 2;
    // One clip on bank 2 reveals both a cleared keymap and a stray load.
    keymap.assignClip(Keymap::keyCodeForIndex(0), "/clips/kept.avi");
    std::string reason;
    EXPECT_EQ(loadKeymapFile(keymap, c.file, &reason), c.result);
    EXPECT_EQ(keymapEntriesOf(keymap), (std::vector<KeymapEntry>{{2, 0, "/clips/kept.avi"}}));
    // A reason is given only when the file could not be opened; a foreign file leaves the string
    // empty.
    EXPECT_EQ(reason.empty(), c.result != KeymapRead::NOT_OPENED);
  }
}

}  // namespace
