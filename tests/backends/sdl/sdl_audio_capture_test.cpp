// SDL's audio capture on its disk driver (SDL_AUDIODRIVER=disk, set for the
// whole program): the device reads raw samples, in the format it was opened
// with, from the file SDL_DISKAUDIOFILEIN names, at about real-time pace.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "backends/sdl/sdl_audio_capture.h"
#include "platform/clock.h"

using platform::AudioBlock;
using platform::sdl::SdlAudioCaptureBackend;

namespace {

// Raw float samples in a temporary file, given to the disk driver.
class RawSoundFile {
 public:
  explicit RawSoundFile(const std::vector<float>& samples) {
    char name[] = "/tmp/velvamix-capture-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return;
    path_ = name;
    const auto bytes = static_cast<ssize_t>(samples.size() * sizeof(float));
    if (write(fd, samples.data(), static_cast<size_t>(bytes)) != bytes) path_.clear();
    close(fd);
    setenv("SDL_DISKAUDIOFILEIN", path_.c_str(), 1);
  }
  ~RawSoundFile() {
    if (!path_.empty()) std::remove(path_.c_str());
  }
  RawSoundFile(const RawSoundFile&) = delete;
  RawSoundFile& operator=(const RawSoundFile&) = delete;
  bool made() const { return !path_.empty(); }

 private:
  std::string path_;
};

// What the capture delivered, as the sink saw it.
struct Received {
  struct Block {
    size_t first = 0;  // index of its first sample in samples
    size_t count = 0;
    int64_t heardUs = 0;
    int64_t arrivedUs = 0;  // the program clock when the sink ran
    int channels = 1;
    const char* endReason = nullptr;
  };
  std::mutex mutex;
  std::condition_variable grew;
  std::vector<float> samples;
  std::vector<Block> blocks;
  bool ended = false;  // a block said the device ended

  std::function<void(const AudioBlock&)> sink() {
    return [this](const AudioBlock& block) {
      const int64_t now = platform::programClock().nowUs();
      std::lock_guard lock(mutex);
      blocks.push_back({samples.size(), block.count, block.heardUs, now, block.channels, block.endReason});
      samples.insert(samples.end(), block.samples, block.samples + block.count * size_t(block.channels));
      ended = ended || block.endReason;
      grew.notify_all();
    };
  }
  // Waits until at least count samples came, or the time is up.
  bool waitFor(size_t count, std::chrono::seconds limit) {
    std::unique_lock lock(mutex);
    return grew.wait_for(lock, limit, [&] { return samples.size() >= count; });
  }
  bool waitForTheEnd(std::chrono::seconds limit) {
    std::unique_lock lock(mutex);
    return grew.wait_for(lock, limit, [&] { return ended; });
  }
};

TEST(SdlAudioCapture, TheDiskDriverShowsItsOneDeviceAndAnUnknownNameIsRefused) {
  SdlAudioCaptureBackend backend;
  std::string reason;
  const std::vector<std::string> devices = backend.captureDevices(reason);
  ASSERT_EQ(devices.size(), 1u) << reason;

  RawSoundFile file(std::vector<float>(4800, 0.25f));
  ASSERT_TRUE(file.made());
  Received received;
  std::string error;
  EXPECT_NE(backend.open(devices[0], 48000, received.sink(), error), nullptr) << error;
  EXPECT_EQ(backend.open("no such microphone", 48000, received.sink(), error), nullptr);
  EXPECT_NE(error.find("cannot open the capture device"), std::string::npos) << error;
  for (int rate : {0, -44100, 1000000}) {
    error.clear();
    EXPECT_EQ(backend.open("", rate, received.sink(), error), nullptr) << rate;
    EXPECT_FALSE(error.empty()) << rate;
  }
}

TEST(SdlAudioCapture, DeliversTheFileInOrderStampedWhenItWasHeard) {
  constexpr int RATE = 48000;
  constexpr size_t COUNT = RATE / 2;  // half a second
  std::vector<float> sent(COUNT);
  for (size_t i = 0; i < COUNT; ++i) sent[i] = static_cast<float>(i) / 32768.0f - 0.5f;  // exact in a float
  RawSoundFile file(sent);
  ASSERT_TRUE(file.made());

  SdlAudioCaptureBackend backend;
  Received received;
  std::string error;
  const int64_t openedUs = platform::programClock().nowUs();
  auto capture = backend.open("", RATE, received.sink(), error);
  ASSERT_NE(capture, nullptr) << error;
  EXPECT_EQ(capture->sampleRate(), RATE);
  const int64_t delayUs = capture->bufferDelayUs();
  EXPECT_EQ(delayUs, platform::sdl::CAPTURE_BUFFER_FRAMES * 1'000'000LL / RATE);
  // The file, then silence once it ends.
  ASSERT_TRUE(received.waitFor(COUNT + RATE / 20, std::chrono::seconds(10)));
  capture.reset();

  const std::vector<float> got(received.samples.begin(), received.samples.begin() + COUNT);
  EXPECT_EQ(got, sent);
  for (size_t i = COUNT; i < received.samples.size(); ++i) ASSERT_EQ(received.samples[i], 0.0f) << i;

  // Each block was heard a buffer's duration before it arrived, one after
  // the other at about the pace of the samples.
  const auto& blocks = received.blocks;
  ASSERT_GE(blocks.size(), 2u);
  for (size_t b = 0; b < blocks.size(); ++b) {
    EXPECT_EQ(blocks[b].count, size_t(platform::sdl::CAPTURE_BUFFER_FRAMES)) << b;
    EXPECT_GE(blocks[b].heardUs, openedUs - delayUs) << b;
    EXPECT_LE(blocks[b].heardUs + int64_t(blocks[b].count) * 1'000'000 / RATE, blocks[b].arrivedUs) << b;
    if (b > 0) {
      EXPECT_GT(blocks[b].heardUs, blocks[b - 1].heardUs) << b;
    }
  }
  const double heardSpan = double(blocks.back().heardUs - blocks.front().heardUs);
  const double sampleSpan = double(blocks.back().first - blocks.front().first) * 1e6 / RATE;
  EXPECT_GT(heardSpan, 0.8 * sampleSpan);
  EXPECT_LT(heardSpan, 1.25 * sampleSpan);
}

struct NativeCase {
  int maxChannels;
  size_t frames;
  bool byName;  // the device SDL lists, else the default ("")
};

class SdlNativeCapture : public ::testing::TestWithParam<NativeCase> {};

// The disk driver tells no format of its device: the capture asks for the
// fallback rate and the channels it may have, and the file holds just that.
TEST_P(SdlNativeCapture, DeliversEveryChannelInOrderAndEndsWhereTheInputFileEnds) {
  const NativeCase& c = GetParam();
  std::vector<float> sent(c.frames * size_t(c.maxChannels));
  for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<float>(i % 65536) / 32768.0f - 1.0f;
  RawSoundFile file(sent);
  ASSERT_TRUE(file.made());

  SdlAudioCaptureBackend backend;
  Received received;
  std::string error;
  std::string device;
  if (c.byName) {
    const std::vector<std::string> devices = backend.captureDevices(error);
    ASSERT_EQ(devices.size(), 1u) << error;
    device = devices[0];
  }
  auto capture = backend.openNative(device, c.maxChannels, received.sink(), error);
  ASSERT_NE(capture, nullptr) << error;
  EXPECT_EQ(capture->sampleRate(), platform::sdl::NATIVE_FALLBACK_RATE);
  EXPECT_EQ(capture->channels(), c.maxChannels);
  ASSERT_TRUE(received.waitForTheEnd(std::chrono::seconds(10)));
  EXPECT_TRUE(capture->ended());
  // Nothing after the end: the silence SDL goes on giving is not sound.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  capture.reset();

  EXPECT_EQ(received.samples, sent);
  ASSERT_FALSE(received.blocks.empty());
  for (size_t b = 0; b < received.blocks.size(); ++b) {
    const Received::Block& block = received.blocks[b];
    EXPECT_EQ(block.channels, c.maxChannels) << b;
    if (b + 1 < received.blocks.size()) {
      EXPECT_EQ(block.endReason, nullptr) << b;
      EXPECT_EQ(block.count, size_t(platform::sdl::CAPTURE_BUFFER_FRAMES)) << b;
    }
  }
  ASSERT_NE(received.blocks.back().endReason, nullptr);
  EXPECT_STREQ(received.blocks.back().endReason, "the input file ended");
}

INSTANTIATE_TEST_SUITE_P(Files, SdlNativeCapture,
                         ::testing::Values(NativeCase{2, 14400, false},  // 0.3 s: the last block is cut
                                           NativeCase{1, 20 * platform::sdl::CAPTURE_BUFFER_FRAMES, true},
                                           NativeCase{2, 0, false}));  // no sound at all

TEST(SdlAudioCapture, TheDevicesOwnFormatIsRefusedForMoreThanTwoChannelsOrAFileThatIsNotThere) {
  RawSoundFile file(std::vector<float>(4800, 0.25f));
  ASSERT_TRUE(file.made());
  SdlAudioCaptureBackend backend;
  Received received;
  for (int channels : {0, 3}) {
    std::string error;
    EXPECT_EQ(backend.openNative("", channels, received.sink(), error), nullptr) << channels;
    EXPECT_EQ(error, "unusable channel count " + std::to_string(channels));
  }
  std::string error;
  EXPECT_EQ(backend.openNative("/no/such/sound.raw", 2, received.sink(), error), nullptr);
  EXPECT_NE(error.find("cannot open the capture device"), std::string::npos) << error;
  EXPECT_EQ(backend.openNative("", 2, nullptr, error), nullptr);
}

// In a program of its own: lists and opens on a sound system that is not
// there; exits 0 when nothing was listed or opened.
[[noreturn]] void captureWithoutASoundSystem() {
  setenv("SDL_AUDIODRIVER", "no-such-sound-system", 1);
  SdlAudioCaptureBackend backend;
  std::string reason;
  std::string error;
  const bool listed = !backend.captureDevices(reason).empty();
  const bool opened = backend.open("", 44100, [](const AudioBlock&) {}, error) != nullptr;
  std::fprintf(stderr, "[%s] [%s]\n", reason.c_str(), error.c_str());
  std::exit(listed || opened ? 1 : 0);
}

TEST(SdlAudioCaptureWithoutSound, ListsNothingOpensNothingAndSaysWhy) {
  // A fresh program, where SDL's audio has not started yet.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(captureWithoutASoundSystem(), ::testing::ExitedWithCode(0),
              R"(\[no sound system \(.*no-such-sound-system.*\)\] \[no sound system)");
}

}  // namespace
