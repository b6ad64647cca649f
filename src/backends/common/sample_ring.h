#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// The hand-over of sound from its owner's thread to a device's audio thread:
// interleaved frames in a fixed ring, one writer and one reader, no lock and
// no allocation after construction, so neither side can wait on the other.
class SampleRing {
 public:
  SampleRing(size_t frames, int channels);

  // From the writer: copies up to frames frames; returns how many fitted.
  size_t write(const float* interleaved, size_t frames);
  // From the reader: fills all frames of out, silence past what the ring
  // holds; returns how many came from the ring.
  size_t read(float* interleaved, size_t frames);

  size_t queued() const;
  size_t room() const { return capacity_ - queued(); }
  size_t capacity() const { return capacity_; }

 private:
  const size_t capacity_;  // frames
  const size_t channels_;
  std::vector<float> samples_;
  // Frames ever written and read; each side writes only its own.
  std::atomic<uint64_t> written_{0};
  std::atomic<uint64_t> read_{0};
};

}  // namespace platform
