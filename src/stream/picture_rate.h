#pragma once
#include <cstdint>

// Which of the tick's pictures a stream takes: the performance presents at
// the display's refresh (60 a second, say), the stream goes out at its own
// rate (30), so a picture is taken once its turn on the stream's grid has
// come, give or take a quarter of a picture's time for the tick's jitter.
// After a gap (a stalled tick) the grid starts again from the picture taken,
// so no burst follows.
class PictureRate {
 public:
  explicit PictureRate(int framesPerSecond);
  // Whether the picture presented at us (microseconds, rising) goes out.
  bool take(int64_t us);
  int framesPerSecond() const { return framesPerSecond_; }

 private:
  int framesPerSecond_;
  int64_t intervalUs_;
  int64_t dueUs_ = 0;
  bool started_ = false;
};
