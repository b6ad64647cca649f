#pragma once

namespace platform::sdl {

// Holds SDL's video subsystem for as long as it lives (counted, so windows
// and tests may each hold one). ok() tells whether SDL video could start.
class VideoUse {
 public:
  VideoUse();
  ~VideoUse();
  VideoUse(const VideoUse&) = delete;
  VideoUse& operator=(const VideoUse&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

}  // namespace platform::sdl
