#include <gtest/gtest.h>

#include "files/file_commands.h"
#include "platform/memory/memory_clips.h"

namespace {

// The acceptance test on frames of every shape, without media files (the
// same cases on real files are in ffmpeg_clips_test.cpp).
TEST(ValidateClip, AcceptsOnly24Bit320x240BottomUp) {
  platform::MemoryClips clips;
  platform::setClipBackend(&clips);
  struct Case {
    const char* path;
    int32_t width, height;
    uint16_t bits;
    int expected;
  } cases[] = {
      {"ok.avi", 320, 240, 24, 1},       {"topdown.avi", 320, -240, 24, 0}, {"16bit.avi", 320, 240, 16, 0},
      {"32bit.avi", 320, 240, 32, 0},    {"wide.avi", 321, 240, 24, 0},     {"short.avi", 320, 239, 24, 0},
  };
  for (const Case& c : cases) clips.addClip(c.path, {1, 15, 10}, {platform::packBitmap(c.width, c.height, c.bits)});
  clips.addClip("noframe.avi", {1, 15, 10}, std::vector<std::vector<uint8_t>>{});
  FileCommands commands;
  for (const Case& c : cases) EXPECT_EQ(commands.validateClip(c.path), c.expected) << c.path;
  EXPECT_EQ(commands.validateClip("noframe.avi"), 0);
  EXPECT_EQ(commands.validateClip("missing.avi"), 0);
  platform::setClipBackend(nullptr);
}

}  // namespace
