/*
 * Sets up FileCommands on an editor host whose dialogs are scripted and whose clips live in
 * memory, while keymap files go to a real temporary folder. A test queues answers in dialogs,
 * calls files(), then looks at host, hooks and the folder. SetUp() builds a new keymap and folder
 * for each test; TearDown() checks the script and removes the folder.
 */
#pragma once
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/file_commands.h"
#include "perform/keymap.h"
#include "perform/keymap_hooks.h"
#include "platform/services.h"
#include "platform/video_stream.h"
#include "support/memory_clips.h"
#include "support/scripted_dialogs.h"
#include "support/test_editor_host.h"

// Counts the keymap's requests; builds no thumbnails.
class CountingHooks : public KeymapHooks {
 public:
  int buildThumbnail(KeySlot&) override {
    ++thumbnailBuilds;
    return 0;
  }
  // Only a request for exactly 0, 0, 640, 260 counts; smaller areas are ignored.
  void requestRepaint(int left, int top, int right, int bottom) override {
    if (left == 0 && top == 0 && right == 640 && bottom == 260) ++fullRepaints;
  }
  void showWaitCursor() override {}
  void clearCursor() override {}
  int fullRepaints = 0;
  int thumbnailBuilds = 0;
};

// An editor host with a keymap and its presets, file commands, in-memory
// clips, scripted dialogs and a fresh folder for files.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.map = std::make_unique<Keymap>();
    host.map->installPresets();
    host.map->hooks = &hooks;
    fileCommands = std::make_unique<FileCommands>(host);
    dialogs.install();
    std::string pattern = (std::filesystem::temp_directory_path() / "velvamix-files-XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so it needs this writable string, which
    // then holds the folder's path.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }

  void TearDown() override {
    // The message is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
    EXPECT_TRUE(dialogs.scriptUsedUp());
    fileCommands.reset();
    std::filesystem::remove_all(dir);
  }

  Keymap& keymap() { return *host.map; }
  FileCommands& files() { return *fileCommands; }
  std::string path(const std::string& name) const { return dir + "/" + name; }

  // A clip the acceptance test takes (24 bits, 320x240, bottom row first),
  // or one of another size.
  std::string addClip(const std::string& name, int32_t width = 320, int32_t height = 240) {
    platform::StreamInfo info;
    // A rate of 25 over a scale of 1, with a length of 1.
    info.dwScale = 1;
    info.dwRate = 25;
    info.dwLength = 1;
    clips.addClip(path(name), info, std::vector<std::vector<uint8_t>>{platform::memory::packBitmap(width, height, 24)});
    return path(name);
  }

  // A file that cannot be opened gives an empty vector, just as an empty file does.
  static std::vector<uint8_t> readBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  static void writeBytes(const std::string& file, const std::vector<uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // The clip path on a key of a bank, or "" for none.
  std::string clipAt(int bank, uint8_t code) const {
    const KeySlot* slot = host.map->slots[bank][code].get();
    return slot ? slot->clipPath : std::string();
  }
  // Looks at panel keys only: presets and clips on other codes, such as 0, are not counted.
  int clipCount() const {
    int count = 0;
    for (int bank = 0; bank < BANK_COUNT; ++bank)
      for (int index = 0; index < KEYS_PER_BANK; ++index)
        if (host.map->slots[bank][Keymap::keyCodeForIndex(index)]) ++count;
    return count;
  }

  // Declared before host so that it outlives the keymap pointing to it.
  CountingHooks hooks;
  TestEditorHost host;
  std::unique_ptr<FileCommands> fileCommands;
  platform::memory::ScriptedDialogs dialogs;
  platform::memory::MemoryClips clips;
  // Declared after clips, whose address it holds, so it is destroyed first.
  platform::ScopedServices installed{platform::servicesWith({.clips = &clips})};
  std::string dir;
};
