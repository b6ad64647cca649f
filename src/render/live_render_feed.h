#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class LiveStream;
class TakeStreamSound;
namespace platform {
class PacingClock;
}

// A render going out live at the pace it would be played: picture k is
// offered to the stream no earlier than k / fps seconds after the first on
// the pacing clock (a render that falls behind is not made to catch up), and
// the sound, when there is one, just ahead of the picture that comes with
// it. The stream's own queue takes them; nothing here waits for the network.
class LiveRenderFeed {
 public:
  // sound: the take's on the render's time, or null for pictures alone
  // (the stream's format then has no sound track).
  LiveRenderFeed(LiveStream& stream, int fps, platform::PacingClock& clock, TakeStreamSound* sound);

  // Waits for picture k's time (k counts up from 0), then offers the sound
  // up to picture k + 1 and picture k: 320x240 pixels in the format of
  // greenMask. false with error set once the stream has failed for good.
  bool offer(uint32_t k, const uint16_t* pixels, uint32_t greenMask, std::string& error);
  // Waits, up to limit, until the stream has sent (or dropped) every
  // picture offered, so that stopping it loses none; at once when it is not
  // live.
  void drain(std::chrono::milliseconds limit);

 private:
  void offerSoundUntil(uint64_t frame);

  LiveStream& stream_;
  int fps_;
  platform::PacingClock& clock_;
  TakeStreamSound* sound_;
  int64_t startUs_ = 0;
  uint64_t picturesOffered_ = 0;
  uint64_t soundFrames_ = 0;  // offered so far
  std::vector<int16_t> samples_;
};
