#include "platform/clock.h"

#include <gtest/gtest.h>

TEST(ProgramClock, InstalledClockReplacesTheSteadyClockUntilRemoved) {
  platform::ManualClock manual;
  manual.ms = 123456;
  platform::setProgramClock(&manual);
  EXPECT_EQ(platform::programClock().nowMs(), 123456);
  platform::setProgramClock(nullptr);
  int32_t steady = platform::programClock().nowMs();
  EXPECT_GE(steady, 0);
  EXPECT_LT(steady, 123456);
}
