/*
 * Checks that the mixer made by beginPerformance carries the sync options the stage holds at that
 * moment, first with changed values, then with defaults in a second performance.
 */
#include <gtest/gtest.h>

#include "video/mixer.h"
#include "video/stage.h"

namespace {

TEST(StageSync, EachPerformancesMixerPlaysByTheStagesSyncOptions) {
  Stage stage;
  stage.sync = SyncOptions{.strobe = true, .loops = true, .division = 8};
  stage.beginPerformance(nullptr, StageTarget{});
  ASSERT_TRUE(stage.mixer);
  EXPECT_EQ(stage.mixer->sync, stage.sync);
  stage.endPerformance(nullptr);

  stage.sync = SyncOptions{};
  stage.beginPerformance(nullptr, StageTarget{});
  EXPECT_EQ(stage.mixer->sync, SyncOptions{});
  stage.endPerformance(nullptr);
}

}  // namespace
