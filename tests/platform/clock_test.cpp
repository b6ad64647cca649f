/*
 * Reads a hand-set 123456 ms through a service scope, then expects a default-clock reading below
 * that, so the two cannot be confused.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include "platform/services.h"

TEST(ProgramClock, InstalledClockReplacesTheSteadyClockUntilRemoved) {
  platform::ManualClock manual;
  manual.ms = 123456;
  {
    platform::ScopedServices installed({.programClock = &manual});
    EXPECT_EQ(platform::programClock().nowMs(), 123456);
  }
  int32_t steady = platform::programClock().nowMs();
  EXPECT_GE(steady, 0);
  EXPECT_LT(steady, 123456);
}
