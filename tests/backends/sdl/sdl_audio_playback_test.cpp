// Sound output on SDL's disk driver (SDL_AUDIODRIVER=disk, set for the whole
// program): the device writes what it plays, raw, in the format it was
// opened with, to the file SDL_DISKAUDIOFILE names.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "backends/common/sample_ring.h"
#include "backends/ffmpeg/ffmpeg_audio_file_decoder.h"
#include "backends/sdl/sdl_audio_playback.h"
#include "ffmpeg_command.h"
#include "platform/sound_follower.h"

namespace fs = std::filesystem;
using platform::SampleRing;
using platform::sdl::SdlAudioPlaybackBackend;

namespace {

TEST(SampleRing, HandsOverInOrderAcrossItsEndTakesOnlyWhatFitsAndPadsWithSilence) {
  SampleRing ring(5, 2);
  const std::vector<float> a = {1, -1, 2, -2, 3, -3};
  EXPECT_EQ(ring.write(a.data(), 3), 3u);
  std::vector<float> out(4);
  EXPECT_EQ(ring.read(out.data(), 2), 2u);
  EXPECT_EQ(out, (std::vector<float>{1, -1, 2, -2}));
  // Four fit of five: one is queued already; they run over the ring's end.
  const std::vector<float> b = {4, -4, 5, -5, 6, -6, 7, -7, 8, -8};
  EXPECT_EQ(ring.write(b.data(), 5), 4u);
  EXPECT_EQ(ring.queued(), 5u);
  EXPECT_EQ(ring.room(), 0u);
  out.assign(14, 9);
  EXPECT_EQ(ring.read(out.data(), 7), 5u);
  EXPECT_EQ(out, (std::vector<float>{3, -3, 4, -4, 5, -5, 6, -6, 7, -7, 0, 0, 0, 0}));
  EXPECT_EQ(ring.read(out.data(), 1), 0u);
  EXPECT_EQ(ring.room(), 5u);
}

// A temporary folder for the sound played and the files it comes from.
class SdlAudioPlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "velvamix-play-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    setenv("SDL_DISKAUDIOFILE", played().c_str(), 1);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string path(const std::string& name) const { return (folder_ / name).string(); }
  std::string played() const { return path("played.raw"); }
  std::vector<float> playedSamples() const {
    std::ifstream in(played(), std::ios::binary);
    std::vector<float> samples(fs::file_size(played()) / sizeof(float));
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * sizeof(float)));
    return samples;
  }

 private:
  fs::path folder_;
};

TEST_F(SdlAudioPlaybackTest, AnOutputOutsideWhatTheDeviceTakesIsRefused) {
  SdlAudioPlaybackBackend backend;
  struct Case {
    int rate, channels;
    const char* error;
  } const cases[] = {
      {48000, 0, "unusable channel count 0"},
      {48000, 3, "unusable channel count 3"},
      {0, 2, "unusable sample rate 0"},
      {1000000, 1, "unusable sample rate 1000000"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(backend.open(c.rate, c.channels, 1024, error), nullptr);
    EXPECT_EQ(error, c.error);
  }
  std::string error;
  auto playback = backend.open(44100, 1, 1024, error);
  ASSERT_NE(playback, nullptr) << error;
  EXPECT_EQ(playback->sampleRate(), 44100);
  EXPECT_EQ(playback->channels(), 1);
  EXPECT_EQ(playback->latencyUs(), platform::sdl::PLAYBACK_BUFFER_FRAMES * 1'000'000LL / 44100);
  EXPECT_EQ(playback->room(), 1024u);
}

// What a device wrote, against a sound: the output frame at which the
// sound's frame 0 is heard (negative: the output began in the middle of it)
// when, from there on, the output is exactly the sound and then silence;
// nullopt when no placement near around gives that.
std::optional<int64_t> placement(const std::vector<float>& out, const std::vector<float>& sound, int64_t around,
                                 int64_t within) {
  const auto frames = [](const std::vector<float>& v) { return static_cast<int64_t>(v.size() / 2); };
  for (int64_t at = around - within; at <= around + within; ++at) {
    const int64_t from = std::max<int64_t>(0, -at);  // the sound's first frame heard
    const int64_t heard = std::min(frames(sound) - from, frames(out) - std::max<int64_t>(at, 0));
    if (heard <= 0 || frames(out) < at + frames(sound)) continue;
    const auto outAt = out.begin() + 2 * std::max<int64_t>(at, 0);
    if (!std::equal(outAt, outAt + 2 * heard, sound.begin() + 2 * from)) continue;
    const bool silentBefore = std::all_of(out.begin(), outAt, [](float v) { return v == 0.0f; });
    const bool silentAfter = std::all_of(outAt + 2 * heard, out.end(), [](float v) { return v == 0.0f; });
    if (silentBefore && silentAfter) return at;
  }
  return std::nullopt;
}

// The sound of a file, followed against the output's own clock (the frames
// it played), comes out of the device whole and where the clock put
// it: from its start, or from the middle when the clock says it began
// before the output did.
TEST_F(SdlAudioPlaybackTest, ASoundFromAFileComesOutExactlyWhereTheClockSaysItIsHeard) {
  constexpr int RATE = 48000;
  ffmpeg("-f lavfi -i \"aevalsrc=0.5*cos(2*PI*441*t)|0.25*cos(2*PI*660*t):s=48000:d=1\" -c:a flac " +
         path("tone.flac"));
  auto* decoder = platform::ffmpeg::ffmpegAudioFileDecoder();
  std::string error;
  std::vector<float> sound;
  {
    auto reader = decoder->openReader(path("tone.flac"), RATE, 2, error);
    ASSERT_NE(reader, nullptr) << error;
    std::vector<float> block(4096 * 2);
    while (const size_t n = reader->read(block.data(), 4096))
      sound.insert(sound.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(n * 2));
  }
  ASSERT_EQ(sound.size(), size_t{2 * RATE});

  for (const int64_t startUs : {int64_t{200'000}, int64_t{-400'000}}) {
    SCOPED_TRACE(startUs);
    auto reader = decoder->openReader(path("tone.flac"), RATE, 2, error);
    ASSERT_NE(reader, nullptr) << error;
    platform::SoundFollower follower(*reader);
    follower.setStartUs(startUs);
    // The seek into the middle done before the output runs.
    follower.prepare(0, platform::sdl::PLAYBACK_BUFFER_FRAMES * 1'000'000LL / RATE);
    SdlAudioPlaybackBackend backend;
    auto playback = backend.open(RATE, 2, RATE / 10, error);
    ASSERT_NE(playback, nullptr) << error;
    // The owner's side: top the ring up every 2 ms until 1.5 s have played.
    // The frame written next is the device's frame written + silent, and is
    // heard a buffer later: read so, the output's clock has none of the step
    // a buffer taken makes between reading the frames played and those
    // queued.
    constexpr size_t CHUNK = 256;
    std::vector<float> chunk(CHUNK * 2);
    uint64_t written = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (playback->playedFrames() < uint64_t{RATE} * 3 / 2 && std::chrono::steady_clock::now() < deadline) {
      while (playback->room() >= CHUNK) {
        const auto nowUs = static_cast<int64_t>((written + playback->silentFrames()) * 1'000'000 / RATE);
        follower.fill(nowUs, playback->latencyUs(), chunk.data(), CHUNK);
        ASSERT_EQ(playback->write(chunk.data(), CHUNK), CHUNK);
        written += CHUNK;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const int64_t latencyUs = playback->latencyUs();
    const uint64_t silentFrames = playback->silentFrames();
    playback.reset();  // the device's file is complete
    EXPECT_EQ(follower.jumps(), 0u);

    // The disk device writes a block as it takes it, with none of the
    // buffering the latency allows for: the sound is that much early, and
    // otherwise where the clock put it, to within a picture's frame.
    const auto expected = static_cast<int64_t>((startUs - latencyUs) * RATE / 1'000'000);
    const auto found = placement(playedSamples(), sound, expected, platform::SOUND_JUMP_US * RATE / 1'000'000);
    ASSERT_TRUE(found.has_value());
    std::printf("frame 0 heard %.2f ms from where the clock put it, after %.1f ms of silence for want of sound\n",
                static_cast<double>(*found - expected) * 1000.0 / RATE, static_cast<double>(silentFrames) * 1000.0 / RATE);
  }
}

// In a program of its own: opens an output on a sound system that is not
// there; exits 0 when nothing opened and the reason was given.
[[noreturn]] void playWithoutASoundSystem() {
  setenv("SDL_AUDIODRIVER", "no-such-sound-system", 1);
  SdlAudioPlaybackBackend backend;
  std::string error;
  const bool opened = backend.open(48000, 2, 4800, error) != nullptr;
  std::fprintf(stderr, "[%s]\n", error.c_str());
  std::exit(opened || error.empty() ? 1 : 0);
}

TEST(SdlAudioPlaybackWithoutSound, OpensNothingAndSaysWhy) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(playWithoutASoundSystem(), ::testing::ExitedWithCode(0), R"(\[no sound system \(.*no-such-sound-system.*\)\])");
}

}  // namespace
