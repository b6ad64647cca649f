/*
 * Paces pictures by a clock and hands them, with the sound that belongs to them, to a stream.
 * Picture 0 fixes the start time that later pictures are measured from, so it has to be offered
 * first. The counts of pictures and sound frames offered carry over between calls: one tells drain
 * when to stop, the other where the next sound block begins.
 */
#include "render/live_render_feed.h"

#include <algorithm>
#include <thread>

#include "platform/pacing_clock.h"
#include "render/take_stream_sound.h"
#include "stream/live_stream.h"

namespace {
// A tenth of a second at most in one offer: many fit the stream's second of
// sound however slow the render's rate.
constexpr uint64_t SOUND_BLOCK_FRAMES = TakeStreamSound::SAMPLE_RATE / 10;
}  // namespace

LiveRenderFeed::LiveRenderFeed(LiveStream& stream, int fps, platform::PacingClock& clock, TakeStreamSound* sound)
    : stream_(stream), fps_(std::max(1, fps)), clock_(clock), sound_(sound) {}

bool LiveRenderFeed::offer(uint32_t k, const uint16_t* pixels, uint32_t greenMask, std::string& error) {
  // Worked out from k rather than by adding steps, so rounding does not build up: at 60 fps
  // picture 1 is due at 16666 us and picture 60 at exactly 1000000.
  const int64_t ptsUs = static_cast<int64_t>(k) * 1000000 / fps_;
  if (k == 0) {
    startUs_ = clock_.nowUs();
  } else {
    // The clock is read again after each sleep, as a sleep may end early; a picture already late
    // is not held at all.
    for (int64_t now = clock_.nowUs(); now < startUs_ + ptsUs; now = clock_.nowUs())
      clock_.sleepUs(startUs_ + ptsUs - now);
  }
  const StreamStats stats = stream_.stats();
  if (stats.state == StreamState::Failed) {
    error = stats.problem;
    return false;
  }
  stream_.offerPicture(pixels, greenMask, ptsUs);
  ++picturesOffered_;
  if (sound_) offerSoundUntil((static_cast<uint64_t>(k) + 1) * TakeStreamSound::SAMPLE_RATE / static_cast<uint64_t>(fps_));
  return true;
}

void LiveRenderFeed::drain(std::chrono::milliseconds limit) {
  // The stream's worker sends on its own thread: waited for in real time.
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const StreamStats stats = stream_.stats();
    // Dropped pictures count as dealt with, or one drop would make this wait until the limit.
    if (stats.state != StreamState::Live || stats.picturesSent + stats.picturesDropped >= picturesOffered_ ||
        std::chrono::steady_clock::now() >= until)
      return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void LiveRenderFeed::offerSoundUntil(uint64_t frame) {
  while (soundFrames_ < frame) {
    const size_t frames = static_cast<size_t>(std::min(frame - soundFrames_, SOUND_BLOCK_FRAMES));
    samples_.resize(frames * TakeStreamSound::CHANNELS);
    sound_->read(samples_.data(), frames);
    // Taken before the counter moves on, so it is the time of the block's first sample.
    const int64_t ptsUs = static_cast<int64_t>(soundFrames_ * 1000000 / TakeStreamSound::SAMPLE_RATE);
    stream_.offerSound(samples_.data(), frames, ptsUs);
    soundFrames_ += frames;
  }
}
