/*
 * Computes how long a render lasts and puts lengths into words. A take's length is cut off where
 * the 32-bit program clock ends, and that cut length is what the limit for unasked renders is held
 * against.
 */
#include "render/render_length.h"

#include <algorithm>
#include <climits>

namespace {

std::string counted(int64_t count, const char* unit) {
  return std::to_string(count) + " " + unit + (count == 1 ? "" : "s");
}

}  // namespace

int64_t takeRenderMs(const Take& take) {
  // For a start at 2147480000 the clock has 3647 ms left, so a last event at 5000 gives 3647, not
  // 6000.
  const int64_t endMs = std::min<int64_t>(static_cast<int64_t>(take.lastEventMs()) + 1000,
                                          static_cast<int64_t>(INT32_MAX) - take.start.clockMs);
  return std::max<int64_t>(endMs, 0);
}

bool takeRenderNeedsFrameCount(const Take& take) { return takeRenderMs(take) > MAX_UNASKED_RENDER_MS; }

int64_t renderDurationMs(uint64_t frames, int fps) {
  if (fps <= 0) return 0;
  // frames is at most 2^32 and fps at most a few thousand: no overflow.
  return static_cast<int64_t>(std::min<uint64_t>(frames, UINT32_MAX) * 1000 / static_cast<uint64_t>(fps));
}

std::string durationText(int64_t ms) {
  ms = std::max<int64_t>(ms, 0);
  // Tenths are cut, not rounded: 2570 ms reads "2.5 seconds".
  if (ms < 10'000) {
    const int64_t tenths = ms / 100;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " seconds";
  }
  const int64_t seconds = ms / 1000;
  if (seconds < 60) return counted(seconds, "second");
  struct Unit {
    int64_t seconds;
    const char* name;
    const char* next;
    int64_t nextSeconds;
  };
  const Unit unit = seconds < 3600 ? Unit{60, "minute", "second", 1} : Unit{3600, "hour", "minute", 60};
  const int64_t whole = seconds / unit.seconds;
  // What is left over, in the next smaller unit: 3725 seconds are 1 hour and 125 seconds, which
  // gives "1 hour 2 minutes".
  const int64_t rest = seconds % unit.seconds / unit.nextSeconds;
  std::string text = counted(whole, unit.name);
  if (whole < 100 && rest > 0) text += " " + counted(rest, unit.next);
  return text;
}
