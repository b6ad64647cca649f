#include "stream/picture_rate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The pictures taken of ticks every tickUs (with jitter added to each).
std::vector<int> taken(int fps, int64_t tickUs, int ticks, const std::vector<int64_t>& jitter = {}) {
  PictureRate rate(fps);
  std::vector<int> out;
  for (int k = 0; k < ticks; ++k) {
    const int64_t at = 1'000'000 + k * tickUs + (jitter.empty() ? 0 : jitter[static_cast<size_t>(k) % jitter.size()]);
    if (rate.take(at)) out.push_back(k);
  }
  return out;
}

TEST(PictureRate, TakesThePicturesDueAtTheStreamsRate) {
  // 60 Hz to 30: every other tick, also with a tick's jitter of +-3 ms.
  EXPECT_EQ(taken(30, 16'667, 8), (std::vector<int>{0, 2, 4, 6}));
  EXPECT_EQ(taken(30, 16'667, 8, {0, 3'000, -3'000, 2'000, -2'000}), (std::vector<int>{0, 2, 4, 6}));
  // 75 Hz to 30: 2 or 3 ticks apart, 30 a second on average.
  EXPECT_EQ(taken(30, 13'333, 75).size(), 30u);
  // The display's own rate, or a slower display: every tick.
  EXPECT_EQ(taken(60, 16'667, 6).size(), 6u);
  EXPECT_EQ(taken(30, 40'000, 6).size(), 6u);
}

TEST(PictureRate, AfterAStallTheGridStartsAgainWithoutABurst) {
  PictureRate rate(30);
  EXPECT_TRUE(rate.take(0));
  EXPECT_TRUE(rate.take(33'333));
  EXPECT_TRUE(rate.take(500'000));  // half a second without a tick
  EXPECT_FALSE(rate.take(516'667)) << "not the pictures missed meanwhile";
  EXPECT_TRUE(rate.take(533'333));
}

}  // namespace
