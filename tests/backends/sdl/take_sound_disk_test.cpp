// A performance's sound through SDL's disk driver (SDL_AUDIODRIVER=disk):
// the capture reads raw float samples from SDL_DISKAUDIOFILEIN at real-time
// pace, in the device's own format, and the take records them through
// FFmpeg. The input file running out is the device going away.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app_fixture.h"
#include "backends/ffmpeg/ffmpeg_audio_file_decoder.h"
#include "backends/ffmpeg/ffmpeg_sound_file_writer.h"
#include "backends/sdl/sdl_audio_capture.h"
#include "perform/dik_codes.h"
#include "platform/audio_file_decoder.h"
#include "platform/clock.h"
#include "resources/commands.h"
#include "support/memory_clips.h"
#include "support/memory_settings.h"
#include "takes/take_archive.h"

namespace {

constexpr int RATE = platform::sdl::NATIVE_FALLBACK_RATE;
constexpr size_t FRAMES = 14'400;  // 0.3 s of stereo, the last block cut short

class TakeSoundDiskTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    // Samples on the file's 24-bit grid, all different, so they come back exactly.
    sent.resize(FRAMES * 2);
    for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<float>(i % 65536) / 32768.0f - 1.0f;
    char name[] = "/tmp/velvamix-take-sound-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    input = name;
    const auto bytes = static_cast<ssize_t>(sent.size() * sizeof(float));
    ASSERT_EQ(write(fd, sent.data(), static_cast<size_t>(bytes)), bytes);
    close(fd);
    setenv("SDL_DISKAUDIOFILEIN", input.c_str(), 1);
    startEditor();
    clips.addBlackClip("/clips/black.avi");
    g_app->keymap->assignClip(DIK_Q, "/clips/black.avi");
  }
  void TearDown() override {
    g_app.reset();
    std::remove(input.c_str());
    AppFixture::TearDown();
  }

  std::vector<float> sent;
  std::string input;
  platform::sdl::SdlAudioCaptureBackend capture;
  platform::memory::MemorySettings settings;
  platform::memory::MemoryClips clips;
  platform::ScopedServices services{platform::servicesWith(
      {.clips = &clips, .audioCapture = &capture, .soundFileWriters = platform::ffmpeg::ffmpegSoundFileWriterBackend(),
       .settings = &settings})};
};

TEST_F(TakeSoundDiskTest, APerformanceRecordsTheFedSoundAndWhereTheDeviceEnded) {
  command(CMD_AUDIO_DEFAULT_INPUT);
  const int64_t beforeUs = platform::programClock().nowUs();
  ASSERT_EQ(command(CMD_MOTION), platform::MESSAGE_HANDLED);
  ASSERT_TRUE(g_app->fullScreen);
  AppFixture::input.keyDown(DIK_Q);
  AppFixture::input.keyUp(DIK_Q);
  // Ticks until the input file is read out, and a little beyond it.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  const int64_t soundUs = int64_t{FRAMES} * 1'000'000 / RATE;
  while (platform::programClock().nowUs() < beforeUs + soundUs + 200'000 && std::chrono::steady_clock::now() < until) {
    g_app->idle();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  send(platform::WM_CLOSE);
  ASSERT_FALSE(g_app->fullScreen);
  g_app->takes->waitIdle();

  ASSERT_TRUE(g_app->lastTake && g_app->lastTake->sound);
  const Take& take = *g_app->lastTake;
  const TakeSound& sound = *take.sound;
  EXPECT_GE(sound.firstSampleUs, beforeUs - 50'000) << "heard about when the performance began";
  EXPECT_LE(sound.firstSampleUs, beforeUs + 100'000);
  EXPECT_GT(sound.latencyUs, 0);
  // The device ended where the file did: the samples' length after the first.
  EXPECT_EQ(sound.endsMs, (sound.firstSampleUs + soundUs) / 1000 - take.start.clockMs);

  std::string error;
  auto reader = platform::ffmpeg::ffmpegAudioFileDecoder()->openReader(sound.path, RATE, 2, error);
  ASSERT_NE(reader, nullptr) << error;
  EXPECT_EQ(reader->sampleRate(), RATE);
  std::vector<float> back(sent.size() + 2 * 4096);
  size_t frames = 0;
  for (size_t got = 1; got > 0 && frames < back.size() / 2; frames += got)
    got = reader->read(back.data() + 2 * frames, std::min<size_t>(4096, back.size() / 2 - frames));
  back.resize(2 * frames);
  EXPECT_EQ(back, sent) << "the file holds the input as fed, and nothing of the silence after it";
}

}  // namespace
