/*
 * Carries a render from its order to its finished files. It makes a stage, starts the renderer and
 * opens the outputs asked for, then loops over the frames: tick, raw file, video, live feed,
 * progress. The files are finished only after the last frame, so an early return leaves the loop
 * without finishing them. The functions before it derive a take's frame count, sound placement and
 * missing clips from the take alone.
 */
#include "render/render_job.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "platform/headless_stage.h"
#include "platform/services.h"
#include "platform/video_encoder.h"
#include "platform/video_stream.h"
#include "render/live_render_feed.h"
#include "render/performance_renderer.h"
#include "render/raw_picture_writer.h"
#include "render/render_length.h"
#include "render/render_texts.h"
#include "render/video_picture_writer.h"

uint32_t takeFrameCount(const Take& take, int fps) {
  if (fps <= 0) return 0;
  // Tick k runs at floor(k * 1000 / fps); every tick up to the end is
  // rendered. The end is below 2^32 ms, so this stays far from overflow.
  const int64_t frames = takeRenderMs(take) * fps / 1000 + 1;
  // The extra one is tick 0: 2500 ms at 60 fps gives 150 + 1 = 151 frames, the last of them at
  // 2500 ms.
  return static_cast<uint32_t>(std::min<int64_t>(frames, UINT32_MAX));
}

std::vector<std::string> unopenableClips(const Take& take) {
  std::vector<std::string> missing;
  platform::ClipBackend* backend = platform::services().clips;
  for (const TakeClip& clip : take.clips) {
    // Several clips may share a path; it is listed once, and a path already found missing is not
    // tried again.
    if (std::find(missing.begin(), missing.end(), clip.path) != missing.end()) continue;
    if (!backend || !backend->openStream(clip.path)) missing.push_back(clip.path);
  }
  return missing;
}

// Positive when the recording began before the first tick: a tick at 5000 ms and a first sample at
// 4200000 us give 800000, so the first 0.8 s of sound is passed over. Negative when the sound
// begins later than the pictures.
int64_t takeSoundOffsetUs(const Take& take) {
  // The first picture is the take's first tick; the sound's first sample was
  // heard at firstSampleUs of the same clock.
  return take.sound ? static_cast<int64_t>(take.start.clockMs) * 1000 - take.sound->firstSampleUs : 0;
}

platform::VideoSound takeVideoSound(const Take& take, uint32_t frames, int fps) {
  platform::VideoSound sound;
  if (!take.sound || fps <= 0) return sound;
  sound.path = take.sound->path;
  // A recording that stopped early simply ends there, and the encoder fills
  // the rest with silence.
  sound.offsetUs = takeSoundOffsetUs(take);
  // Follows the pictures, not the recording: 150 frames at 60 fps make 2500000 us.
  sound.lengthUs = static_cast<int64_t>(frames) * 1000000 / fps;
  return sound;
}

RenderOutcome renderPerformance(const RenderOrder& order, RenderProgress& progress, std::string& error) {
  // Asked before the stage is made or an output opened, so a refusal costs nothing.
  if (order.take && order.frames == 0 && takeRenderNeedsFrameCount(*order.take)) {
    error = render_texts::asString(render_texts::TAKE_TOO_LONG);
    return RenderOutcome::FAILED;
  }
  platform::HeadlessStageMaker maker = platform::services().headlessStages;
  if (!maker) {
    error = render_texts::asString(render_texts::NO_HEADLESS_STAGE);
    return RenderOutcome::FAILED;
  }
  // The renderer keeps references to the stage's parts. Declared first, the stage is destroyed
  // last.
  platform::HeadlessStage stage = maker(order.greenMask);
  PerformanceRenderer renderer(*stage.display, *stage.keyboard, *stage.clock, order.fps);
  const bool started = order.take ? renderer.startTake(*order.take, error) : renderer.start(order.keymapPath, error);
  if (!started) return RenderOutcome::FAILED;

  std::optional<RawPictureWriter> raw;
  std::optional<VideoPictureWriter> video;
  if (!order.rawPath.empty()) {
    raw.emplace();
    if (!raw->open(order.rawPath, error)) return RenderOutcome::FAILED;
  }
  // Settled before the video is opened, because the length of its sound depends on it.
  const uint32_t frames = order.take && order.frames == 0 ? takeFrameCount(*order.take, order.fps) : order.frames;
  if (!order.videoPath.empty()) {
    video.emplace();
    const platform::VideoSound sound = order.withSound && order.take ? takeVideoSound(*order.take, frames, order.fps)
                                                                     : platform::VideoSound{};
    if (!video->open(order.videoPath, order.fps, sound, error)) return RenderOutcome::FAILED;
  }

  const TakeEvent* takeEvents = order.take ? order.take->events.data() : nullptr;
  const size_t takeEventCount = order.take ? order.take->events.size() : 0;
  // Carried from tick to tick, so each event is typed once; this relies on the take's events being
  // in time order.
  size_t nextEvent = 0;
  for (uint32_t k = 0; k < frames; ++k) {
    if (progress.cancelled()) return RenderOutcome::CANCELLED;
    bool ticked = false;
    if (order.take) {
      // An event at t goes before the first tick whose clock is at least t.
      const int64_t ms = PerformanceRenderer::tickTimeMs(k, order.fps);
      // At 60 fps ticks 1 and 2 fall at 16 and 33 ms, so an event at 20 ms is typed at tick 2. A
      // tick with no new events gets an empty range.
      const size_t first = nextEvent;
      while (nextEvent < takeEventCount && takeEvents[nextEvent].ms <= ms) ++nextEvent;
      // Held to INT32_MAX so that the cast cannot wrap to a negative time; tickAt then decides
      // whether the clock can go that far.
      ticked = renderer.tickAt(static_cast<int32_t>(std::min<int64_t>(ms, INT32_MAX)), takeEvents + first,
                               takeEvents + nextEvent, error);
    } else {
      static const EventScript none;
      const EventScript& script = order.script ? *order.script : none;
      EventScript::Range range = script.frameRange(k);
      const ScriptedKeyEvent* events = script.events.data();
      ticked = renderer.tick(k, events + range.first, events + range.last, error);
    }
    // The chain stops at the first failure, so error comes from the step that failed. The live
    // feed is last: it may wait for the picture's time, and by then the files have theirs.
    if (!ticked || (raw && !raw->write(renderer.picture().data(), error)) ||
        (video && !video->write(renderer.picture().data(), renderer.greenMask(), error)) ||
        (order.live && !order.live->offer(k, renderer.picture().data(), renderer.greenMask(), error)))
      return RenderOutcome::FAILED;
    progress.framesDone(k + 1, frames);
  }
  if ((raw && !raw->finish(error)) || (video && !video->finish(error))) return RenderOutcome::FAILED;
  if (video && !video->soundProblem().empty()) progress.soundLeftOut(video->soundProblem());
  return RenderOutcome::DONE;
}
