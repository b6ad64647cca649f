#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "takes/take.h"
#include "platform/surface.h"
#include "platform/video_encoder.h"
#include "render/event_script.h"

class LiveRenderFeed;

// One render of a performance to picture files: either a keymap file with a
// frame-numbered event script, or a take.
struct RenderOrder {
  std::string keymapPath;
  const EventScript* script = nullptr;  // with keymapPath
  const Take* take = nullptr;           // in place of both
  uint32_t frames = 0;                  // 0 with a take: up to one second after its last event
  int fps = 60;
  uint32_t greenMask = platform::GREEN_MASK_565;
  std::string rawPath;    // "" for none
  std::string videoPath;  // "" for none
  // A take's sound goes into the video (the pictures alone when false).
  bool withSound = true;
  // Every picture also goes out live, at its time (null for none); the
  // feed's owner starts and stops the stream.
  LiveRenderFeed* live = nullptr;
};

// Told of every finished frame; asked before each whether to go on. Called
// on the thread the render runs on.
class RenderProgress {
 public:
  virtual ~RenderProgress() = default;
  virtual void framesDone(uint32_t done, uint32_t total) = 0;
  virtual bool cancelled() = 0;
  // Told once, when the video is finished, that the take's sound could not
  // go in whole: the encoder's own words.
  virtual void soundLeftOut(const std::string& problem) { (void)problem; }
};

enum class RenderOutcome { DONE, FAILED, CANCELLED };

// The frame count of a take's render at fps: the ticks up to one second after
// its last event, capped where the program clock would overflow.
uint32_t takeFrameCount(const Take& take, int fps);

// Where the first picture of a take's render falls in its sound, as
// platform::VideoSound's offsetUs; 0 for a silent take.
int64_t takeSoundOffsetUs(const Take& take);

// The sound of a take's video of frames pictures at fps: its file, placed so
// that the sound heard at the take's first tick comes with the first picture,
// as long as the pictures. A path of "" when the take is silent.
platform::VideoSound takeVideoSound(const Take& take, uint32_t frames, int fps);

// The clips of a take that cannot be opened; their keys play as layers that
// show nothing, as on the instrument.
std::vector<std::string> unopenableClips(const Take& take);

// Runs the whole render on this thread with a headless stage of its own
// (platform/headless_stage.h), at the pace of order.live when there is one. Output files are replaced only once complete;
// a failed or cancelled render leaves them as they were.
RenderOutcome renderPerformance(const RenderOrder& order, RenderProgress& progress, std::string& error);
