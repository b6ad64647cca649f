// A take's sound played on SDL's disk driver (SDL_AUDIODRIVER=disk, set for
// the whole program), which writes what it plays, raw floats, to the file
// SDL_DISKAUDIOFILE names. The clock the sound follows is the output's own
// count of frames played, so the driver's pace, a few per cent off real
// time, does not move the sound.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "backends/ffmpeg/ffmpeg_audio_file_decoder.h"
#include "backends/sdl/sdl_audio_playback.h"
#include "ffmpeg_command.h"
#include "platform/sound_follower.h"
#include "takes/take_sound_player.h"

namespace fs = std::filesystem;

namespace {

constexpr int RATE = TakeSoundPlayer::SAMPLE_RATE;
constexpr double CLICK_S = 0.3;  // in the sound

// The frames an output has played, as time.
class OutputClock : public platform::Clock {
 public:
  int32_t nowMs() override { return static_cast<int32_t>(nowUs() / 1000); }
  int64_t nowUs() override {
    const platform::AudioPlayback* out = output.load();
    return out ? static_cast<int64_t>(out->playedFrames() * 1'000'000 / RATE) : 0;
  }
  std::atomic<const platform::AudioPlayback*> output{nullptr};
};

// SDL's output, told to the clock.
class ClockedOutputs : public platform::AudioPlaybackBackend {
 public:
  explicit ClockedOutputs(OutputClock& clock) : clock_(clock) {}
  std::unique_ptr<platform::AudioPlayback> open(int rate, int channels, size_t ring, std::string& error) override {
    std::unique_ptr<platform::AudioPlayback> out = sdl_.open(rate, channels, ring, error);
    clock_.output = out.get();
    latencyUs = out ? out->latencyUs() : 0;
    return out;
  }
  int64_t latencyUs = 0;

 private:
  OutputClock& clock_;
  platform::sdl::SdlAudioPlaybackBackend sdl_;
};

class TakeSoundPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "velvamix-take-sound-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    setenv("SDL_DISKAUDIOFILE", path("played.raw").c_str(), 1);
    // One second at 44.1 kHz, mono: a 10 ms click at CLICK_S.
    ffmpeg("-f lavfi -i \"aevalsrc=0.8*sin(2*PI*1000*t)*between(t\\," + std::to_string(CLICK_S) + "\\," +
           std::to_string(CLICK_S + 0.01) + "):s=44100:d=1\" -c:a flac " + path("take.flac"));
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string path(const std::string& name) const { return (folder_ / name).string(); }
  // Where the output's left channel rises into a click, in seconds of the
  // file: the first loud sample after at least 50 ms of quiet.
  std::vector<double> clicksPlayed() const {
    std::ifstream in(path("played.raw"), std::ios::binary);
    std::vector<float> samples(fs::file_size(path("played.raw")) / sizeof(float));
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * sizeof(float)));
    std::vector<double> clicks;
    size_t quiet = RATE;
    for (size_t frame = 0; 2 * frame < samples.size(); ++frame) {
      if (std::fabs(samples[2 * frame]) < 0.1f) {
        ++quiet;
        continue;
      }
      if (quiet >= RATE / 20) clicks.push_back(static_cast<double>(frame) / RATE);
      quiet = 0;
    }
    return clicks;
  }

  // Waits until the clock passes us (or a long while passed).
  static void waitFor(platform::Clock& clock, int64_t us) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (clock.nowUs() < us && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }

 private:
  fs::path folder_;
};

// Heard where the clock puts it, and again from its start when told to start
// over (a loop's next round), each time within a picture's frame of the clock.
TEST_F(TakeSoundPlayerTest, TheSoundIsHeardWhereTheClockSaysAndStartsOverWhenTheStartMoves) {
  OutputClock clock;
  ClockedOutputs outputs(clock);
  std::string error;
  auto player = TakeSoundPlayer::open(path("take.flac"), clock, *platform::ffmpeg::ffmpegAudioFileDecoder(), outputs,
                                      error);
  ASSERT_NE(player, nullptr) << error;
  const int64_t starts[] = {200'000, 1'100'000};
  player->setStartUs(starts[0]);
  waitFor(clock, 900'000);
  player->startOver(starts[1]);
  waitFor(clock, 1'700'000);
  player.reset();  // joined; the device's file is complete

  // The disk device writes a block as it takes it, a buffer before it would
  // be heard: the clicks are that much early in its file.
  const std::vector<double> clicks = clicksPlayed();
  ASSERT_EQ(clicks.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const double expected = (starts[i] - outputs.latencyUs) / 1e6 + CLICK_S;
    EXPECT_NEAR(clicks[i], expected, platform::SOUND_JUMP_US / 1e6) << i;
    std::printf("click %zu heard %.2f ms from where the clock put it\n", i, (clicks[i] - expected) * 1000);
  }
}

TEST_F(TakeSoundPlayerTest, ASoundThatCannotBeReadPlaysNothing) {
  OutputClock clock;
  ClockedOutputs outputs(clock);
  std::string error;
  EXPECT_EQ(TakeSoundPlayer::open(path("gone.flac"), clock, *platform::ffmpeg::ffmpegAudioFileDecoder(), outputs,
                                  error),
            nullptr);
  EXPECT_NE(error, "");
  EXPECT_EQ(clock.output.load(), nullptr) << "no output opened";
}

}  // namespace
