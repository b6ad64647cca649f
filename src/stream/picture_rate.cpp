#include "stream/picture_rate.h"

#include <algorithm>

PictureRate::PictureRate(int framesPerSecond)
    : framesPerSecond_(std::max(1, framesPerSecond)), intervalUs_(1'000'000 / framesPerSecond_) {}

bool PictureRate::take(int64_t us) {
  if (started_ && us < dueUs_ - intervalUs_ / 4) return false;
  // On the grid while the pictures keep up; from this one after a gap.
  dueUs_ = started_ && us < dueUs_ + intervalUs_ ? dueUs_ + intervalUs_ : us + intervalUs_;
  started_ = true;
  return true;
}
