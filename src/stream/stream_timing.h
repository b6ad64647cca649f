#pragma once
#include <cstdint>
#include <memory>

// A stream worker's sense of time: the clock its bitrate is measured by and
// the pauses between connection attempts. Tests put one in that records the
// pauses and returns at once.
class StreamTiming {
 public:
  virtual ~StreamTiming() = default;
  virtual int64_t nowUs() = 0;
  // Waits ms, or less once wake() has been called; every pause after wake()
  // returns at once.
  virtual void pause(int ms) = 0;
  // Callable from any thread.
  virtual void wake() = 0;
};

// The steady clock, and pauses on a condition variable.
std::unique_ptr<StreamTiming> steadyStreamTiming();
