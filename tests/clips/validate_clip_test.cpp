#include <gtest/gtest.h>

#include "app/app_host.h"
#include "clips/clip_acceptance.h"
#include "files/file_commands.h"
#include "support/memory_clips.h"
#include "platform/services.h"

namespace {

// The acceptance test on frames of every shape, without media files (the
// same cases on real files are in ffmpeg_clips_test.cpp). The reason is the
// first test that fails, and validateClip answers 1 exactly for ACCEPTED.
TEST(ValidateClip, NamesTheFirstFailedTestAndAgreesWithValidateClip) {
  platform::memory::MemoryClips clips;
  platform::ScopedServices installed(platform::servicesWith({.clips = &clips}));
  struct Case {
    const char* path;
    int32_t width, height;
    uint16_t bits;
    ClipVerdict verdict;
  } cases[] = {
      {"ok.avi", 320, 240, 24, ClipVerdict::ACCEPTED},
      {"topdown.avi", 320, -240, 24, ClipVerdict::HEIGHT},
      {"16bit.avi", 320, 240, 16, ClipVerdict::BIT_COUNT},
      {"32bit.avi", 320, 240, 32, ClipVerdict::BIT_COUNT},
      {"wide.avi", 321, 240, 24, ClipVerdict::WIDTH},
      {"short.avi", 320, 239, 24, ClipVerdict::HEIGHT},
      // Every test fails: the bit count is named, as it is tested first.
      {"all-wrong.avi", 640, 480, 8, ClipVerdict::BIT_COUNT},
      {"wide-and-short.avi", 160, 120, 24, ClipVerdict::WIDTH},
  };
  for (const Case& c : cases) clips.addClip(c.path, {1, 15, 10}, {platform::memory::packBitmap(c.width, c.height, c.bits)});
  clips.addClip("noframe.avi", {1, 15, 10}, std::vector<std::vector<uint8_t>>{});
  FileCommands commands(appHost());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const ClipAcceptance acceptance = testClipAcceptance(c.path);
    EXPECT_EQ(acceptance.verdict, c.verdict) << clipVerdictName(acceptance.verdict);
    EXPECT_EQ(acceptance.bitCount, c.bits);
    EXPECT_EQ(acceptance.width, c.width);
    EXPECT_EQ(acceptance.height, c.height);
    EXPECT_EQ(commands.validateClip(c.path), c.verdict == ClipVerdict::ACCEPTED ? 1 : 0);
  }
  for (const auto& [path, verdict] : {std::pair{"noframe.avi", ClipVerdict::NO_FRAME},
                                      std::pair{"missing.avi", ClipVerdict::CANNOT_OPEN}}) {
    SCOPED_TRACE(path);
    const ClipAcceptance acceptance = testClipAcceptance(path);
    EXPECT_EQ(acceptance.verdict, verdict);
    EXPECT_EQ(acceptance.bitCount, 0);  // no frame 0, nothing seen
    EXPECT_EQ(acceptance.width, 0);
    EXPECT_EQ(acceptance.height, 0);
    EXPECT_EQ(commands.validateClip(path), 0);
  }
}

}  // namespace
