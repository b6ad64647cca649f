#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backends/headless/memory_headless_stage.h"
#include "../app/display_fixture.h"
#include "perform/dik_codes.h"
#include "platform/headless_stage.h"
#include "platform/services.h"
#include "render/performance_renderer.h"
#include "render/render_job.h"

namespace {

using Picture = std::vector<uint16_t>;

// Key changes typed before live tick `tick`.
struct Keys {
  uint32_t tick;
  bool down;
  uint8_t code;
};

class NoProgress : public RenderProgress {
 public:
  void framesDone(uint32_t, uint32_t) override {}
  bool cancelled() override { return false; }
};

// A live performance on the stand-ins beside renders of its take.
class TakeLiveRenderTest : public DisplayFixture {
 protected:
  void SetUp() override {
    DisplayFixture::SetUp();
    display.setKeptFrames(0);
    display.onPresent = [this](const platform::memory::PresentedFrame& frame) { live.push_back(frame.pixels); };
    // Ten frames at 25 per second, each its own pattern, so a clip a frame
    // early or late shows.
    putPatternClip(DIK_Q, 0, 11);
    putPatternClip(DIK_W, 0, 57);
    putPatternClip(DIK_E, 0, 133);
    putPatternClip(DIK_Q, 1, 201);
  }
  void TearDown() override {
    display.onPresent = nullptr;
    DisplayFixture::TearDown();
  }

  void putPatternClip(uint8_t code, int bank, int seed) {
    const std::string path = "pattern" + std::to_string(seed) + ".avi";
    std::vector<std::vector<uint8_t>> frames;
    for (int f = 0; f < 10; ++f) {
      std::vector<uint8_t> pixels(static_cast<size_t>(320) * 3 * 240);
      for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
          uint8_t* p = &pixels[(static_cast<size_t>(y) * 320 + x) * 3];
          p[0] = static_cast<uint8_t>(x * 3 + f * 40 + seed);
          p[1] = static_cast<uint8_t>(y * 5 + f * 25);
          p[2] = static_cast<uint8_t>((x ^ y) + seed * f);
        }
      frames.push_back(platform::memory::packBitmap(320, 240, 24, pixels));
    }
    platform::StreamInfo info;
    info.dwScale = 1;
    info.dwRate = 25;
    info.dwLength = 10;
    clips.addClip(path, info, frames);
    const int32_t was = keymap().currentBank;
    keymap().currentBank = bank;
    keymap().assignClip(code, path);
    keymap().currentBank = was;
  }

  // One live performance: tick k at times[k] of the program clock, keys typed
  // just before their tick. Returns the take it left.
  std::shared_ptr<const Take> perform(const std::vector<int32_t>& times, const std::vector<Keys>& keys) {
    live.clear();
    EXPECT_EQ(app().enterFullScreen(), 1);
    EXPECT_TRUE(app().fullScreen);
    size_t next = 0;
    for (uint32_t k = 0; k < times.size(); ++k) {
      for (; next < keys.size() && keys[next].tick == k; ++next)
        keys[next].down ? input.keyDown(keys[next].code) : input.keyUp(keys[next].code);
      clock.ms = times[k];
      app().idle();
    }
    EXPECT_EQ(live.size(), times.size());
    app().lastTake.reset();
    app().leaveFullScreen();
    return app().lastTake;
  }

  // The take rendered through the render job at fps, as raw pictures.
  std::vector<Picture> renderJob(const Take& take, uint32_t frames, int fps) {
    std::string folder = (std::filesystem::temp_directory_path() / "velvamix-take-XXXXXX").string();
    EXPECT_NE(mkdtemp(folder.data()), nullptr);
    RenderOrder order;
    order.take = &take;
    order.frames = frames;
    order.fps = fps;
    order.rawPath = folder + "/take.raw";
    NoProgress progress;
    std::string error;
    EXPECT_EQ(renderPerformance(order, progress, error), RenderOutcome::DONE) << error;
    std::ifstream in(order.rawPath, std::ios::binary);
    std::vector<Picture> pictures;
    Picture picture(FRAME_PIXELS);
    while (in.read(reinterpret_cast<char*>(picture.data()), FRAME_PIXELS * 2)) pictures.push_back(picture);
    std::filesystem::remove_all(folder);
    return pictures;
  }

  // The take rendered with a tick at each of the live ticks' times.
  std::vector<Picture> renderAt(const Take& take, const std::vector<int32_t>& times) {
    platform::HeadlessStage stage = platform::memory::makeHeadlessStage(display.greenMask());
    PerformanceRenderer renderer(*stage.display, *stage.keyboard, *stage.clock, 60);
    std::string error;
    EXPECT_TRUE(renderer.startTake(take, error)) << error;
    std::vector<Picture> pictures;
    size_t next = 0;
    for (int32_t time : times) {
      const int32_t ms = time - times[0];
      const size_t first = next;
      while (next < take.events.size() && take.events[next].ms <= ms) ++next;
      EXPECT_TRUE(renderer.tickAt(ms, take.events.data() + first, take.events.data() + next, error)) << error;
      pictures.push_back(renderer.picture());
    }
    return pictures;
  }

  static void expectSamePictures(const std::vector<Picture>& live, const std::vector<Picture>& rendered) {
    ASSERT_EQ(rendered.size(), live.size());
    for (size_t k = 0; k < live.size(); ++k) ASSERT_TRUE(live[k] == rendered[k]) << "tick " << k << " differs";
  }

  static std::vector<int32_t> sixtyHertz(int32_t first, uint32_t count) {
    std::vector<int32_t> times;
    for (uint32_t k = 0; k < count; ++k) times.push_back(first + static_cast<int32_t>(k * 1000 / 60));
    return times;
  }

  std::vector<Picture> live;
  platform::ScopedServices headless{platform::servicesWith({.headlessStages = &platform::memory::makeHeadlessStage})};
};

// Every layer count, blend mode and effect, a bank switch and the level.
const std::vector<Keys> BUSY_SET{
    {3, true, DIK_Q},       {10, true, DIK_W},       {12, true, DIK_LMENU},   {18, false, DIK_LMENU},
    {18, true, DIK_E},      {20, true, DIK_LSHIFT},  {27, false, DIK_LSHIFT}, {27, true, DIK_DELETE},
    {31, false, DIK_DELETE}, {31, true, DIK_HOME},   {32, true, DIK_UP},      {32, false, DIK_UP},
    {33, true, DIK_UP},     {40, false, DIK_HOME},   {40, true, DIK_RETURN},  {44, true, DIK_LCONTROL},
    {44, true, DIK_SPACE},  {46, true, DIK_NEXT},    {48, true, DIK_INSERT},  {50, false, DIK_INSERT},
    {50, false, DIK_RETURN}, {51, true, DIK_F2},     {52, false, DIK_F2},     {53, true, DIK_Q},
    {60, false, DIK_Q},     {60, false, DIK_LCONTROL}, {60, false, DIK_SPACE}, {60, false, DIK_NEXT},
    {61, false, DIK_W},     {61, false, DIK_E},      {62, true, DIK_Q},       {70, false, DIK_Q},
};

TEST_F(TakeLiveRenderTest, ATakeRendersToThePicturesTheLivePerformanceShowed) {
  const std::vector<int32_t> times = sixtyHertz(123457, 90);
  const std::shared_ptr<const Take> take = perform(times, BUSY_SET);
  ASSERT_TRUE(take);
  EXPECT_EQ(take->events.size(), BUSY_SET.size());
  EXPECT_EQ(take->start.clockMs, 123457);
  EXPECT_EQ(take->lengthMs, times.back() - times.front());
  EXPECT_EQ(take->events.front(), (TakeEvent{50, true, DIK_Q})) << "stamped with its tick, from the first tick";
  EXPECT_EQ(take->clips.size(), 4u);
  // At the take's own rate, from the render job: tick for tick.
  expectSamePictures(live, renderJob(*take, 90, 60));
  // Without --frames: to one second past the last event.
  EXPECT_EQ(takeFrameCount(*take, 60), static_cast<uint32_t>((1166 + 1000) * 60 / 1000 + 1));
}

TEST_F(TakeLiveRenderTest, ATakeRendersAtUnevenLiveTicks) {
  std::vector<int32_t> times{5000};
  const int gaps[] = {16, 17, 18, 15, 33, 16, 1, 31, 17, 50};
  for (int k = 1; k < 90; ++k) times.push_back(times.back() + gaps[k % 10]);
  const std::shared_ptr<const Take> take = perform(times, BUSY_SET);
  ASSERT_TRUE(take);
  expectSamePictures(live, renderAt(*take, times));
}

TEST_F(TakeLiveRenderTest, ATakeStartsFromTheStateTheLastPerformanceLeft) {
  // The first performance: two layers in turn (the alternate counter moves),
  // one strobe (the toggle flips), then latch mode with Q, Ctrl and Page Up
  // latched.
  perform(sixtyHertz(1000, 40), {{0, true, DIK_Q},       {0, true, DIK_W},       {1, true, DIK_LSHIFT},
                                  {6, false, DIK_LSHIFT}, {6, true, DIK_DELETE},  {7, false, DIK_DELETE},
                                  {8, false, DIK_Q},      {8, false, DIK_W},      {10, true, DIK_CAPITAL},
                                  {11, false, DIK_CAPITAL}, {12, true, DIK_Q},    {13, false, DIK_Q},
                                  {14, true, DIK_LCONTROL}, {15, false, DIK_LCONTROL}, {16, true, DIK_PRIOR},
                                  {17, false, DIK_PRIOR}});
  ASSERT_EQ(keymap().layerCount, 1u) << "Q still listed";
  ASSERT_EQ(keymap().effectCount, 2u) << "Ctrl and Page Up latched";
  ASSERT_TRUE(keymap().slotAt(DIK_E)->latchMode);

  // The second performance, much later, on uneven ticks.
  std::vector<int32_t> times{777777};
  for (int k = 1; k < 80; ++k) times.push_back(times.back() + (k % 3 == 0 ? 17 : 16));
  const std::shared_ptr<const Take> take =
      perform(times, {{5, true, DIK_E}, {6, false, DIK_E}, {20, true, DIK_PRIOR}, {25, true, DIK_LCONTROL},
                      {26, false, DIK_LCONTROL}, {30, true, DIK_LSHIFT}, {31, false, DIK_LSHIFT}, {40, true, DIK_Q},
                      {41, false, DIK_Q}, {45, true, DIK_DELETE}, {46, false, DIK_DELETE},
                      {60, true, DIK_CAPITAL}});
  ASSERT_TRUE(take);
  EXPECT_EQ(take->start.layers.size(), 1u);
  EXPECT_EQ(take->start.effects.size(), 2u);
  EXPECT_FALSE(take->start.latches.empty());
  EXPECT_NE(take->start.alternateCounter, 0u);
  EXPECT_FALSE(take->start.strobeToggle);
  expectSamePictures(live, renderAt(*take, times));
}

TEST_F(TakeLiveRenderTest, AnAutopilotReplayShowsWhatItsRenderShows) {
  const std::shared_ptr<const Take> take = perform(sixtyHertz(2000, 90), BUSY_SET);
  ASSERT_TRUE(take);
  const std::vector<Picture> rendered = renderJob(*take, 90, 60);
  const KeySlot* editorQ = keymap().slotAt(DIK_Q);

  // Replayed much later, on another keymap state, nothing typed.
  keymap().level = 3;
  app().armAutopilot(take, false);
  const std::shared_ptr<const Take> replayTake = perform(sixtyHertz(900001, 90), {});
  expectSamePictures(live, rendered);
  EXPECT_EQ(keymap().level, 3) << "the replay leaves the editor's keymap alone";
  EXPECT_EQ(keymap().slotAt(DIK_Q), editorQ);
  EXPECT_FALSE(app().autopilotArmed()) << "armed for one performance";
  ASSERT_TRUE(replayTake) << "a replay is a performance like any other";
  EXPECT_EQ(replayTake->events, take->events);
}

TEST_F(TakeLiveRenderTest, APerformanceWithoutKeysLeavesNoTake) {
  EXPECT_FALSE(perform(sixtyHertz(0, 10), {}));
}

}  // namespace
