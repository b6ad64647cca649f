// The sound recorded with every take, through the program as the user runs
// it: a capture device in memory, the FFmpeg sound file writer, and the file
// read back by FFmpeg.
#ifdef VELVAMIX_TEST_FFMPEG
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/take_commands.h"
#include "app_fixture.h"
#include "backends/ffmpeg/ffmpeg_audio_file_decoder.h"
#include "backends/ffmpeg/ffmpeg_sound_file_writer.h"
#include "perform/dik_codes.h"
#include "platform/audio_file_decoder.h"
#include "platform/clock.h"
#include "resources/commands.h"
#include "support/memory_audio_capture.h"
#include "support/memory_clips.h"
#include "support/memory_onsets.h"
#include "support/memory_settings.h"
#include "takes/take_archive.h"

namespace {

constexpr int RATE = 48000;
constexpr int BLOCK_FRAMES = 480;  // 10 ms

class TakeSoundTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    capture.devices = {"Line in"};
    capture.nativeRate = RATE;
    capture.nativeChannels = 2;
    capture.bufferDelayUs = 21'333;
    startEditor();
    clips.addBlackClip("/clips/black.avi");
    g_app->keymap->assignClip(DIK_Q, "/clips/black.avi");
    clock.ms = 100'000;
  }
  void TearDown() override {
    g_app.reset();
    AppFixture::TearDown();
  }

  // Stereo frames whose samples are all different and lie on the file's
  // 24-bit grid, so they come back exactly.
  std::vector<float> block(int n) const {
    std::vector<float> samples(2 * BLOCK_FRAMES);
    for (size_t i = 0; i < samples.size(); ++i)
      samples[i] = static_cast<float>((static_cast<int>(i) + n * 977) % 65536 - 32768) / 32768.0f;
    return samples;
  }

  // Motion!, a key pressed and let go, then ticks of 16 ms with `blocks`
  // blocks of sound heard from 5 ms before the first tick; afterTick runs
  // after each tick.
  void perform(int ticks, bool pressKey = true, const std::function<void(int)>& afterTick = {}) {
    ASSERT_EQ(command(CMD_MOTION), platform::MESSAGE_HANDLED);
    ASSERT_TRUE(g_app->fullScreen);
    if (pressKey) {
      input.keyDown(DIK_Q);
      input.keyUp(DIK_Q);
    }
    for (int k = 0; k < ticks; ++k) {
      clock.ms += 16;
      g_app->idle();
      if (afterTick) afterTick(k);
    }
    send(platform::WM_CLOSE);
    ASSERT_FALSE(g_app->fullScreen);
    g_app->takes->waitIdle();
  }

  // Blocks fed in the order they would come: one for each 10 ms of clock.
  void feed(int n) {
    delivered.push_back(block(n));
    capture.deliver(delivered.back(), firstHeardUs + int64_t{n} * BLOCK_FRAMES * 1'000'000 / RATE, 2);
  }

  std::vector<float> readBack(const std::string& path) {
    std::string error;
    auto reader = platform::ffmpeg::ffmpegAudioFileDecoder()->openReader(path, RATE, 2, error);
    EXPECT_NE(reader, nullptr) << error;
    std::vector<float> all;
    if (!reader) return all;
    std::vector<float> chunk(2 * 4096);
    for (size_t got = reader->read(chunk.data(), 4096); got > 0; got = reader->read(chunk.data(), 4096))
      all.insert(all.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(2 * got));
    return all;
  }

  std::vector<float> fed() const {
    std::vector<float> all;
    for (const std::vector<float>& b : delivered) all.insert(all.end(), b.begin(), b.end());
    return all;
  }

  std::vector<std::string> soundFiles() const {
    std::vector<std::string> found;
    std::error_code none;
    for (const auto& entry : std::filesystem::directory_iterator(takesHome + "/velvamix/takes", none))
      if (entry.path().extension() != ".take") found.push_back(entry.path().filename().string());
    return found;
  }

  // The take list as the AUTOPILOT box's click shows it.
  std::vector<std::string> listedItems() {
    dialogs.chooseItemAt(-1);
    command(CMD_CHOOSE_TAKE);
    return dialogs.shown.empty() ? std::vector<std::string>{} : dialogs.shown.back().items;
  }

  void useInput(int commandId) {
    platform::MessageParams params;
    platform::BeatMenu state;
    params.beatMenu = &state;
    send(platform::WM_INITBEATMENU, params);
    command(commandId);
  }

  platform::memory::MemoryAudioCaptureBackend capture;
  platform::memory::MemoryOnsetBackend onsets;
  platform::memory::MemorySettings settings;
  platform::memory::MemoryClips clips;
  platform::ManualClock clock;
  platform::ScopedServices services{platform::servicesWith(
      {.clips = &clips, .audioCapture = &capture, .onsets = &onsets,
       .soundFileWriters = platform::ffmpeg::ffmpegSoundFileWriterBackend(), .programClock = &clock,
       .settings = &settings})};
  std::vector<std::vector<float>> delivered;
  int64_t firstHeardUs = 100'000'000 - 5'000;
};

TEST_F(TakeSoundTest, ATakeRecordsTheChosenInputsSoundAsItCameAndNamesIt) {
  useInput(CMD_AUDIO_INPUT_FIRST);
  perform(30, true, [&](int k) {
    if (k < 40) feed(k);
  });
  EXPECT_EQ(capture.openCaptures(), 0u) << "the performance's capture ends with it";
  ASSERT_EQ(capture.opened.size(), 1u);
  EXPECT_EQ(capture.opened[0].device, "Line in");
  ASSERT_TRUE(g_app->lastTake && g_app->lastTake->sound);
  const TakeSound& sound = *g_app->lastTake->sound;
  EXPECT_EQ(sound.firstSampleUs, firstHeardUs);
  EXPECT_EQ(sound.latencyUs, 21'333);
  EXPECT_EQ(sound.endsMs, -1);
  EXPECT_EQ(std::filesystem::path(sound.path).parent_path(), takesHome + "/velvamix/takes");
  EXPECT_EQ(readBack(sound.path), fed());

  // The take file names it beside itself, and the list shows how long it lasts.
  const std::vector<TakeSummary> list = g_app->takes->list();
  ASSERT_EQ(list.size(), 1u);
  std::shared_ptr<const Take> read;
  std::string error;
  TakeArchive again(g_app->takes->folder(), nullptr);
  again.waitIdle();
  ASSERT_EQ(again.list().size(), 1u);
  EXPECT_EQ(again.list()[0].soundMs, list[0].soundMs) << "the same length from the file as from memory";
  EXPECT_EQ(list[0].soundMs, g_app->lastTake->lengthMs) << "heard before the first tick and to the end";
  ASSERT_TRUE(again.load(list[0].path, read, error)) << error;
  EXPECT_EQ(read->sound, g_app->lastTake->sound);
  EXPECT_NE(listedItems().at(0).find("音声 " + takeLengthText(list[0].soundMs)), std::string::npos) << listedItems()[0];
}

TEST_F(TakeSoundTest, ADeviceThatGoesAwayEndsTheSoundWhereItStopped) {
  useInput(CMD_AUDIO_DEFAULT_INPUT);
  perform(20, true, [&](int k) {
    if (k < 10) feed(k);
    if (k == 10) capture.end("the device was unplugged", firstHeardUs + 100'000);
  });
  EXPECT_FALSE(g_app->fullScreen);
  ASSERT_TRUE(g_app->lastTake && g_app->lastTake->sound);
  const TakeSound& sound = *g_app->lastTake->sound;
  // 10 blocks of 10 ms from 5 ms before the first tick, which was at 100016.
  EXPECT_EQ(sound.endsMs, (firstHeardUs + 100'000) / 1000 - 100'016);
  EXPECT_EQ(readBack(sound.path), fed()) << "the file is whole up to the end";
  EXPECT_EQ(g_app->takes->list()[0].soundMs, sound.endsMs);
}

TEST_F(TakeSoundTest, TheMusicsCaptureIsRecordedWithoutASecondOne) {
  command(CMD_TEMPO_AUDIO);
  ASSERT_EQ(capture.openCaptures(), 1u);
  perform(10, true, [&](int k) { feed(k); });
  EXPECT_EQ(capture.opened.size(), 1u) << "one capture for the beat and the take";
  EXPECT_EQ(capture.openCaptures(), 1u) << "the music is still heard";
  ASSERT_TRUE(g_app->lastTake && g_app->lastTake->sound);
  EXPECT_EQ(readBack(g_app->lastTake->sound->path), fed());
}

TEST_F(TakeSoundTest, WithoutAnInputOrAKeyOrASampleNoSoundIsLeft) {
  // No audio input (the default choice): nothing is captured.
  perform(5, true, [&](int k) { feed(k); });
  EXPECT_TRUE(capture.opened.empty());
  ASSERT_TRUE(g_app->lastTake);
  EXPECT_FALSE(g_app->lastTake->sound);
  // An input, but no key: no take, and its sound goes too.
  useInput(CMD_AUDIO_DEFAULT_INPUT);
  delivered.clear();
  perform(5, false, [&](int k) { feed(k); });
  // An input that gives nothing: the take is silent.
  perform(5);
  EXPECT_FALSE(g_app->lastTake->sound);
  EXPECT_EQ(g_app->takes->list().size(), 2u);
  EXPECT_EQ(g_app->takes->list()[0].soundMs, -1);
  EXPECT_EQ(listedItems().at(0).find("音声"), std::string::npos) << listedItems()[0];
  EXPECT_TRUE(soundFiles().empty());
}

}  // namespace
#endif
