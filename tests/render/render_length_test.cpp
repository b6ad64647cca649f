#include <gtest/gtest.h>

#include <climits>

#include "perform/dik_codes.h"
#include "render/render_job.h"
#include "render/render_length.h"

namespace {

Take takeWithLastEventAt(int32_t ms, int32_t startClockMs = 0) {
  Take take;
  take.start.clockMs = startClockMs;
  take.events = {{0, true, DIK_Q}, {ms, false, DIK_Q}};
  take.lengthMs = ms;
  return take;
}

TEST(RenderLength, DurationsAreSaidInTheirLargestUnits) {
  struct Case {
    int64_t ms;
    const char* text;
  } cases[] = {
      {16, "0.0 seconds"},
      {1240, "1.2 seconds"},
      {9999, "9.9 seconds"},
      {10'000, "10 seconds"},
      {59'999, "59 seconds"},
      {60'000, "1 minute"},
      {61'000, "1 minute 1 second"},
      {200'000, "3 minutes 20 seconds"},
      {3'600'000, "1 hour"},
      {88'200'000, "24 hours 30 minutes"},
      {360'000'000, "100 hours"},
      {2'147'483'647, "596 hours"},
  };
  for (const Case& c : cases) EXPECT_EQ(durationText(c.ms), c.text) << c.ms;
}

TEST(RenderLength, ATakeAskingForMoreThanADayNeedsAFrameCount) {
  // The render runs one second past the last event.
  EXPECT_FALSE(takeRenderNeedsFrameCount(takeWithLastEventAt(MAX_UNASKED_RENDER_MS - 1000)));
  EXPECT_TRUE(takeRenderNeedsFrameCount(takeWithLastEventAt(MAX_UNASKED_RENDER_MS - 999)));
  // Where the program clock would overflow the render stops anyway.
  EXPECT_EQ(takeRenderMs(takeWithLastEventAt(MAX_UNASKED_RENDER_MS, INT32_MAX - 5000)), 5000);

  // The farthest take at the highest rate: 2^31 ms at 1000 fps, no overflow.
  const Take far = takeWithLastEventAt(INT32_MAX);
  EXPECT_EQ(takeFrameCount(far, 1000), 2'147'483'648u);
  EXPECT_EQ(durationText(renderDurationMs(takeFrameCount(far, 60), 60)), "596 hours");
}

}  // namespace
