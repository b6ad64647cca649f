// Renders of a take with its sound: the take's sound made by the ffmpeg
// command, the videos read back with libavformat.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "backends/ffmpeg/ffmpeg_video_encoder_backend.h"
#include "backends/headless/memory_headless_stage.h"
#include "ffmpeg_command.h"
#include "platform/services.h"
#include "render/render_job.h"
#include "takes/take.h"
#include "video_read_back.h"

namespace fs = std::filesystem;

namespace {

constexpr int FPS = 25;
// The sound: 2 s of silence at 48 kHz with a 10 ms click of 1 kHz at 1.2 s.
constexpr double CLICK_S = 1.2;
// The take's first tick comes 0.5 s after the sound's first sample.
constexpr int32_t FIRST_TICK_MS = 10000;
constexpr int64_t FIRST_SAMPLE_US = 9500000;

class Progress : public RenderProgress {
 public:
  void framesDone(uint32_t, uint32_t) override {}
  bool cancelled() override { return false; }
  void soundLeftOut(const std::string& problem) override { soundProblem = problem; }
  std::string soundProblem;
};

class RenderSoundTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("render_sound_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    ffmpeg("-f lavfi -i \"aevalsrc=0.8*sin(2*PI*1000*t)*between(t\\," + std::to_string(CLICK_S) + "\\," +
           std::to_string(CLICK_S + 0.01) + "):s=48000:d=2\" -c:a flac " + at("take.flac"));
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }
  static std::string at(const std::string& name) { return (dir_ / name).string(); }

  // A take of no keys, one second and a frame long at FPS, with its sound.
  Take take(const std::string& soundPath) const {
    Take t;
    t.start.clockMs = FIRST_TICK_MS;
    t.lengthMs = 0;
    t.sound = TakeSound{soundPath, FIRST_SAMPLE_US, 3000, -1};
    return t;
  }

  RenderOutcome render(const Take& t, const std::string& out, bool withSound, Progress& progress) {
    RenderOrder order;
    order.take = &t;
    order.fps = FPS;
    order.videoPath = out;
    order.withSound = withSound;
    std::string error;
    const RenderOutcome outcome = renderPerformance(order, progress, error);
    EXPECT_EQ(error, "");
    return outcome;
  }

  platform::ScopedServices services_{platform::servicesWith(
      {.videoEncoders = platform::ffmpeg::ffmpegVideoEncoderBackend(),
       .headlessStages = &platform::memory::makeHeadlessStage})};
  static fs::path dir_;
};
fs::path RenderSoundTest::dir_;

// The sound starts at the first picture, lasts as long as the pictures (to
// within a frame) and the click heard 0.7 s after the first tick is there.
TEST_F(RenderSoundTest, ATakesVideoCarriesItsSoundFromTheFirstTick) {
  const Take t = take(at("take.flac"));
  const uint32_t frames = takeFrameCount(t, FPS);
  const double picturesS = static_cast<double>(frames) / FPS;
  const double clickInVideoS = CLICK_S - (FIRST_TICK_MS * 1000 - FIRST_SAMPLE_US) / 1e6;
  for (const char* name : {"take.mkv", "take.mp4"}) {
    SCOPED_TRACE(name);
    Progress progress;
    ASSERT_EQ(render(t, at(name), true, progress), RenderOutcome::DONE);
    EXPECT_EQ(progress.soundProblem, "");
    const video_read_back::ReadBack back = video_read_back::readBack(at(name));
    ASSERT_TRUE(back.hasSound);
    EXPECT_EQ(back.pictures, static_cast<int>(frames));
    EXPECT_NEAR(back.soundStartS, back.picturesStartS, 0.001);
    EXPECT_NEAR(back.soundEndS() - back.soundStartS, picturesS, 1.0 / FPS);
    const video_read_back::Tone click = video_read_back::findTone(back.channel(0), back.rate);
    EXPECT_NEAR(click.startS + back.soundStartS - back.picturesStartS, clickInVideoS, 0.002);
    EXPECT_NEAR(click.endS - click.startS, 0.01, 0.003);
  }
}

// Without the sound, or with one that cannot be read, the pictures are all
// there; only the missing file is a problem to tell.
TEST_F(RenderSoundTest, PicturesWithoutTheSoundWhenLeftOutOrMissing) {
  struct Case {
    const char* what;
    std::string sound;
    bool withSound;
    bool problem;
  };
  const Case cases[] = {
      {"--no-sound", at("take.flac"), false, false},
      {"a missing file", at("gone.flac"), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Take t = take(c.sound);
    Progress progress;
    ASSERT_EQ(render(t, at("silent.mkv"), c.withSound, progress), RenderOutcome::DONE);
    EXPECT_EQ(progress.soundProblem.rfind("sound left out: ", 0) == 0, c.problem) << progress.soundProblem;
    const video_read_back::ReadBack back = video_read_back::readBack(at("silent.mkv"));
    EXPECT_FALSE(back.hasSound);
    EXPECT_EQ(back.pictures, static_cast<int>(takeFrameCount(t, FPS)));
  }
}

}  // namespace
