#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "backends/headless/memory_headless_stage.h"
#include "../app/display_fixture.h"
#include "beat/beat_clock.h"
#include "clips/clip_player.h"
#include "perform/dik_codes.h"
#include "perform/key_slot.h"
#include "platform/audio_file_decoder.h"
#include "platform/audio_playback.h"
#include "platform/headless_stage.h"
#include "platform/services.h"
#include "render/performance_renderer.h"
#include "render/render_job.h"
#include "takes/take_file.h"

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

  // The program's beat clock, tapped with Tab, and every sync option on.
  void playOnTheBeat(int division) {
    app().beatClock = std::make_unique<BeatClock>();
    app().beatClock->setSource(TempoSource::TAP);
    app().sync = SyncOptions{true, true, true, division};
  }

  static bool isWhite(const Picture& picture) {
    return std::all_of(picture.begin(), picture.end(), [](uint16_t p) { return p == 0xFFFF; });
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

// Where the take's sound cannot be played the replay goes on silent, its
// pictures as ever, and says why in one line.
TEST_F(TakeLiveRenderTest, AReplayWhoseSoundCannotPlayGoesOnSilentAndSaysWhy) {
  const std::shared_ptr<const Take> played = perform(sixtyHertz(2000, 90), BUSY_SET);
  ASSERT_TRUE(played);
  auto take = std::make_shared<Take>(*played);
  take->sound = TakeSound{"set.flac", 1'990'000, 0, -1};
  const std::vector<Picture> rendered = renderJob(*take, 90, 60);

  // Sound files read whole only, and an output that is never asked for.
  class WholeFilesOnly : public platform::AudioFileDecoder {
   public:
    bool decode(const std::string&, int, const std::function<bool(const float*, size_t)>&, std::string& error) override {
      error = "not here";
      return false;
    }
  } wholeFilesOnly;
  class NoOutput : public platform::AudioPlaybackBackend {
   public:
    std::unique_ptr<platform::AudioPlayback> open(int, int, size_t, std::string& error) override {
      ADD_FAILURE() << "an output opened for a sound that cannot be read";
      error = "no output device";
      return nullptr;
    }
  } noOutput;
  struct Case {
    const char* what;
    platform::AudioFileDecoder* files;
    platform::AudioPlaybackBackend* outputs;
    std::string line;
  } const cases[] = {
      {"no sound output", nullptr, nullptr, "velvamix: the take's sound is not played: no sound output\n"},
      {"a sound that cannot be read", &wholeFilesOnly, &noOutput,
       "velvamix: the take's sound is not played: sound cannot be read in blocks here\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::ScopedServices sound(platform::servicesWith({.audioPlayback = c.outputs, .audioFiles = c.files}));
    app().armAutopilot(take, false);
    testing::internal::CaptureStderr();
    perform(sixtyHertz(500000, 90), {});
    const std::string said = testing::internal::GetCapturedStderr();
    expectSamePictures(live, rendered);
    EXPECT_NE(said.find(c.line), std::string::npos) << said;
    EXPECT_EQ(said.find(c.line), said.rfind(c.line)) << "once";
  }
}

// Taps at about 129 BPM, then faster; three layers in turn on the beat, the
// strobe on the beat, the loops stretched to the tempo.
const std::vector<Keys> ON_THE_BEAT_SET{
    {0, true, DIK_TAB},     {1, false, DIK_TAB},    {3, true, DIK_Q},       {5, true, DIK_W},
    {8, true, DIK_E},       {10, true, DIK_LSHIFT}, {28, true, DIK_TAB},    {29, false, DIK_TAB},
    {56, true, DIK_TAB},    {57, false, DIK_TAB},   {60, false, DIK_LSHIFT}, {62, true, DIK_DELETE},
    {84, true, DIK_TAB},    {85, false, DIK_TAB},   {100, false, DIK_DELETE}, {102, true, DIK_LSHIFT},
    {103, true, DIK_DELETE}, {104, true, DIK_TAB},  {105, false, DIK_TAB},  {124, true, DIK_TAB},
    {125, false, DIK_TAB},  {140, false, DIK_DELETE}, {141, false, DIK_W},
};

TEST_F(TakeLiveRenderTest, ATakeOnTheBeatRendersAndReplaysToTheLivePictures) {
  playOnTheBeat(8);
  const std::vector<int32_t> times = sixtyHertz(50000, 150);
  const std::shared_ptr<const Take> take = perform(times, ON_THE_BEAT_SET);
  ASSERT_TRUE(take);
  EXPECT_EQ(take->start.sync, (SyncOptions{true, true, true, 8}));
  ASSERT_GE(take->beats.size(), 4u) << "a tempo from the second tap on, and each tap after";
  EXPECT_EQ(take->beats.front().ms, times[28] - times[0]) << "the second tap's tick";
  const auto whiteTicks = std::count_if(live.begin() + 62, live.begin() + 100, isWhite);
  EXPECT_GT(whiteTicks, 2);
  EXPECT_LT(whiteTicks, 19) << "on the beat, not every other frame";

  // Through the take file and back, then rendered.
  Take fromFile;
  std::string error;
  ASSERT_TRUE(parseTakeText(writeTakeText(*take), fromFile, error)) << error;
  EXPECT_EQ(fromFile, *take);
  const std::vector<Picture> rendered = renderJob(fromFile, 150, 60);
  expectSamePictures(live, rendered);

  // The replay plays by the take's beats and sync options, whatever the
  // clock and the menus say now; its Tab presses tap nothing.
  app().beatClock->setSource(TempoSource::TAP);
  app().sync = SyncOptions{false, false, false, 2};
  app().armAutopilot(take, false);
  const std::shared_ptr<const Take> replayTake = perform(sixtyHertz(700000, 150), {});
  expectSamePictures(live, rendered);
  ASSERT_TRUE(replayTake);
  EXPECT_EQ(replayTake->beats, take->beats);
  EXPECT_EQ(replayTake->start.sync, take->start.sync);
  EXPECT_FALSE(app().beatClock->state().running);
  EXPECT_EQ(app().sync, (SyncOptions{false, false, false, 2})) << "the menus' options are back";
}

TEST_F(TakeLiveRenderTest, ATakeStartsFromLoopsThatFollowedTheTempo) {
  playOnTheBeat(4);
  // Q and W stretched to the tapped tempo, W still playing at the end.
  perform(sixtyHertz(3000, 60), {{0, true, DIK_TAB}, {1, false, DIK_TAB}, {2, true, DIK_Q}, {5, true, DIK_W},
                                  {30, true, DIK_TAB}, {31, false, DIK_TAB}, {40, false, DIK_Q}});
  ASSERT_EQ(keymap().layerCount, 1u);
  ASSERT_TRUE(keymap().slotAt(DIK_W)->player->warped);
  ASSERT_NE(keymap().slotAt(DIK_W)->player->speed, 1.0);

  // Later, on uneven ticks, with the clock still running from before.
  std::vector<int32_t> times{9000};
  const int gaps[] = {16, 17, 18, 15, 33, 16, 1, 31, 17, 50};
  for (int k = 1; k < 90; ++k) times.push_back(times.back() + gaps[k % 10]);
  const std::shared_ptr<const Take> take =
      perform(times, {{4, true, DIK_LSHIFT}, {6, true, DIK_E}, {20, true, DIK_DELETE}, {40, true, DIK_TAB},
                      {41, false, DIK_TAB}, {50, false, DIK_DELETE}, {60, true, DIK_TAB}, {61, false, DIK_TAB}});
  ASSERT_TRUE(take);
  ASSERT_EQ(take->start.layers.size(), 1u);
  EXPECT_TRUE(take->start.layers[0].warped);
  ASSERT_FALSE(take->beats.empty());
  EXPECT_EQ(take->beats.front().ms, 0) << "the tempo in force when the take began";
  expectSamePictures(live, renderAt(*take, times));
}

// A take written by hand: Q red and W green in turn on the beat, then the
// strobe, on beat lines of two tempi and a stop. Each picture is the one the
// integer rule of the beat gives: white on the first tick of each
// sixteenth, the layers stepping there.
TEST_F(TakeLiveRenderTest, StrobeAndLayersLandOnTheTakesBeats) {
  putSolidClip(DIK_A, 255, 0, 0);
  putSolidClip(DIK_S, 0, 255, 0);
  Take take;
  take.clips = {{0, Keymap::indexForKeyCode(DIK_A), "clip" + std::to_string(DIK_A) + ".avi"},
                {0, Keymap::indexForKeyCode(DIK_S), "clip" + std::to_string(DIK_S) + ".avi"}};
  take.start.clockMs = 10000;
  take.start.blendMode = BLEND_ALTERNATE;
  take.start.sync = {true, true, false, 16};
  take.events = {{0, true, DIK_A}, {0, true, DIK_S}, {1000, true, DIK_DELETE}};
  const BeatState first{true, 10'123'456, 500'000};    // 120 BPM, a beat 123.456 ms in
  const BeatState second{true, 10'600'001, 400'000};   // 150 BPM
  take.beats = {{0, first}, {600, second}, {1500, BeatState()}};
  take.lengthMs = 2000;
  const uint32_t frames = 121;
  const std::vector<Picture> pictures = renderJob(take, frames, 60);
  ASSERT_EQ(pictures.size(), frames);

  auto floorDiv = [](int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); };
  auto sixteenth = [&](const BeatState& beat, int64_t us) {
    return floorDiv((us - beat.anchorUs) * 16, 4 * beat.periodUs);
  };
  uint32_t counter = 0;
  bool toggle = true;
  int white = 0, steps = 0;
  for (uint32_t k = 0; k < frames; ++k) {
    const int64_t ms = static_cast<int64_t>(k) * 1000 / 60;
    const int64_t nowUs = (take.start.clockMs + ms) * 1000;
    const int64_t previousUs = (take.start.clockMs + static_cast<int64_t>(k - 1) * 1000 / 60) * 1000;
    const BeatState beat = ms >= 1500 ? BeatState() : ms >= 600 ? second : first;
    const bool starts = k > 0 && beat.running && sixteenth(beat, nowUs) > sixteenth(beat, previousUs);
    uint32_t shown = counter;
    if (beat.running) {
      if (starts) shown = ++counter;
    } else {
      ++counter;
    }
    bool flash = false;
    if (ms >= 1000) {
      if (beat.running) {
        flash = starts;
      } else {
        flash = toggle;
        toggle = !toggle;
      }
    }
    white += flash;
    steps += starts;
    const uint16_t want = flash ? 0xFFFF : shown % 2 == 0 ? 0xF800 : 0x07E0;
    ASSERT_EQ(pictures[k][0], want) << "tick " << k << " at " << ms << " ms";
    ASSERT_TRUE(std::all_of(pictures[k].begin(), pictures[k].end(), [&](uint16_t p) { return p == want; })) << k;
  }
  EXPECT_GE(steps, 10) << "the rule was put to work";
  EXPECT_GE(white, 5);
}

TEST_F(TakeLiveRenderTest, APerformanceWithoutKeysLeavesNoTake) {
  EXPECT_FALSE(perform(sixtyHertz(0, 10), {}));
}

}  // namespace
