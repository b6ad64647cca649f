/*
 * Moves interleaved frames through a ring indexed by two counters that only grow; their difference
 * is the number of frames queued, and each counter modulo the capacity gives a position. Each side
 * loads its own counter relaxed and the other's with acquire, copies, then publishes its progress
 * with a release store.
 */
#include "backends/common/sample_ring.h"

#include <algorithm>
#include <cstring>

namespace platform {

// At least one frame and one channel, so the modulo never divides by zero.
SampleRing::SampleRing(size_t frames, int channels)
    : capacity_(std::max<size_t>(frames, 1)),
      channels_(static_cast<size_t>(std::max(channels, 1))),
      samples_(capacity_ * channels_) {}

size_t SampleRing::queued() const {
  return static_cast<size_t>(written_.load(std::memory_order_acquire) - read_.load(std::memory_order_acquire));
}

size_t SampleRing::write(const float* interleaved, size_t frames) {
  const uint64_t written = written_.load(std::memory_order_relaxed);
  const uint64_t read = read_.load(std::memory_order_acquire);
  const size_t count = std::min(frames, capacity_ - static_cast<size_t>(written - read));
  if (count == 0) return 0;
  // In at most two pieces: up to the ring's end, then from its start.
  const size_t at = static_cast<size_t>(written % capacity_);
  // With capacity 8, written 14 and count 5, at is 6: two frames go to the end, three to the
  // start.
  const size_t first = std::min(count, capacity_ - at);
  std::memcpy(&samples_[at * channels_], interleaved, first * channels_ * sizeof(float));
  std::memcpy(samples_.data(), interleaved + first * channels_, (count - first) * channels_ * sizeof(float));
  // Stored after the copies, so a reader that sees the new count also sees the samples.
  written_.store(written + count, std::memory_order_release);
  return count;
}

size_t SampleRing::read(float* interleaved, size_t frames) {
  const uint64_t read = read_.load(std::memory_order_relaxed);
  const uint64_t written = written_.load(std::memory_order_acquire);
  const size_t count = std::min(frames, static_cast<size_t>(written - read));
  if (count > 0) {
    const size_t at = static_cast<size_t>(read % capacity_);
    const size_t first = std::min(count, capacity_ - at);
    std::memcpy(interleaved, &samples_[at * channels_], first * channels_ * sizeof(float));
    std::memcpy(interleaved + first * channels_, samples_.data(), (count - first) * channels_ * sizeof(float));
    // Frees the frames for the writer; stored any earlier, they could be overwritten while being
    // copied.
    read_.store(read + count, std::memory_order_release);
  }
  std::fill(interleaved + count * channels_, interleaved + frames * channels_, 0.0f);
  return count;
}

}  // namespace platform
