#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio_capture.h"
#include "platform/sound_file_writer.h"
#include "takes/sound_recorder.h"

namespace {

// What a writer was given, kept where the test can see it after the
// recorder has gone; the file itself is a placeholder on disk. writeLimit
// stands for a disk that fills after that many frames.
struct Written {
  std::mutex mutex;
  std::vector<float> samples;
  bool closed = false;
  int64_t writeLimit = INT64_MAX;
  // Holds the writer's thread in write until released, so the queue fills.
  bool held = false;
  bool waiting = false;  // the writer's thread is held
  std::condition_variable release;
};

class MemoryWriter : public platform::SoundFileWriter {
 public:
  explicit MemoryWriter(Written& written) : written_(written) {}
  bool open(const std::string& path, int, int channels, std::string&) override {
    channels_ = channels;
    std::ofstream(path) << "sound";
    return true;
  }
  bool write(const float* samples, size_t frames, std::string& error) override {
    std::unique_lock lock(written_.mutex);
    written_.waiting = written_.held;
    written_.release.notify_all();
    written_.release.wait(lock, [&] { return !written_.held; });
    written_.waiting = false;
    if (framesInFile_ + static_cast<int64_t>(frames) > written_.writeLimit) {
      error = "No space left on device";
      return false;
    }
    written_.samples.insert(written_.samples.end(), samples, samples + frames * static_cast<size_t>(channels_));
    framesInFile_ += static_cast<int64_t>(frames);
    return true;
  }
  bool close(std::string&) override {
    const std::lock_guard lock(written_.mutex);
    written_.closed = true;
    return true;
  }
  int64_t framesInFile() const override { return framesInFile_; }

 private:
  Written& written_;
  int channels_ = 1;
  int64_t framesInFile_ = 0;
};

constexpr int RATE = 1000;  // a frame a millisecond

class SoundRecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = (std::filesystem::temp_directory_path() / "velvamix-sound-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  std::unique_ptr<SoundRecorder> recorder(int channels = 1) {
    return std::make_unique<SoundRecorder>(std::make_unique<MemoryWriter>(written), folder + "/take.flac", RATE,
                                           channels, 2'000);
  }
  void push(SoundRecorder& to, const std::vector<float>& samples, int64_t heardUs, int channels = 1,
            const char* endReason = nullptr) {
    to.push(platform::AudioBlock{samples.data(), samples.size() / static_cast<size_t>(channels), heardUs, channels,
                                 endReason});
  }

  std::string folder;
  Written written;
};

TEST_F(SoundRecorderTest, WritesTheBlocksInOrderAndNamesTheFirstSamplesMoment) {
  auto sound = recorder(2);
  push(*sound, {0.1f, -0.1f, 0.2f, -0.2f}, 5'000'500, 2);
  push(*sound, {0.3f, -0.3f}, 5'002'500, 2);
  push(*sound, {0.9f}, 5'003'000, 1);  // not the capture's channels: not sound
  const std::optional<TakeSound> taken = sound->finish(5'000);
  ASSERT_TRUE(taken);
  EXPECT_EQ(*taken, (TakeSound{folder + "/take.flac", 5'000'500, 2'000, -1}));
  EXPECT_EQ(written.samples, (std::vector<float>{0.1f, -0.1f, 0.2f, -0.2f, 0.3f, -0.3f}));
  EXPECT_TRUE(written.closed);
}

TEST_F(SoundRecorderTest, AFileOfThatNameIsLeftAloneAndTheNextNumberTaken) {
  std::ofstream(folder + "/take.flac") << "someone else's";
  std::ofstream(folder + "/take-2.flac") << "someone else's";
  auto sound = recorder();
  push(*sound, {0.5f}, 0);
  const std::optional<TakeSound> taken = sound->finish(0);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->path, folder + "/take-3.flac");
  std::ifstream kept(folder + "/take.flac");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "someone else's");
}

// The device's end, a full disk and a queue that overflows all keep the
// sound in time: where it stops is said, and what was lost is silence.
TEST_F(SoundRecorderTest, AnEndingDeviceOrAFullDiskSaysWhereTheSoundStops) {
  {
    auto sound = recorder();
    push(*sound, std::vector<float>(250, 0.5f), 1'000'000);
    push(*sound, {}, 1'250'000, 1, "the device was unplugged");
    push(*sound, std::vector<float>(100, 0.5f), 1'300'000);  // nothing after the end
    const std::optional<TakeSound> taken = sound->finish(900);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->endsMs, 1'000 + 250 - 900);
    EXPECT_EQ(written.samples.size(), 250u);
  }
  written.samples.clear();
  written.writeLimit = 300;
  auto sound = recorder();
  push(*sound, std::vector<float>(200, 0.5f), 2'000'000);
  push(*sound, std::vector<float>(200, 0.5f), 2'200'000);
  push(*sound, std::vector<float>(50, 0.5f), 2'400'000);
  const std::optional<TakeSound> taken = sound->finish(2'000);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->endsMs, 200) << "the file stops after its first block";
}

TEST_F(SoundRecorderTest, BlocksThatDoNotFitTheQueueBecomeSilenceOfTheirLength) {
  written.held = true;
  auto sound = recorder();
  const size_t queued = static_cast<size_t>(SoundRecorder::QUEUE_SECONDS * RATE);
  push(*sound, std::vector<float>(queued / 2, 0.25f), 0);
  {
    std::unique_lock lock(written.mutex);
    written.release.wait(lock, [&] { return written.waiting; });
  }
  push(*sound, std::vector<float>(queued / 2, 0.5f), 0);
  push(*sound, std::vector<float>(queued / 2, 0.5f), 0);
  push(*sound, std::vector<float>(queued, 0.75f), 0);  // no room: dropped
  {
    const std::lock_guard lock(written.mutex);
    written.held = false;
  }
  written.release.notify_all();
  push(*sound, std::vector<float>(queued, 0.75f), 0);  // dropped as well, or not
  EXPECT_GE(sound->droppedBlocks(), 1u);
  ASSERT_TRUE(sound->finish(0));
  // Every frame pushed is in the file, the dropped ones as silence, so that
  // what follows stays where it was heard.
  ASSERT_EQ(written.samples.size(), queued / 2 * 3 + 2 * queued);
  EXPECT_EQ(std::count(written.samples.begin(), written.samples.begin() + queued / 2 * 3, 0.0f), 0);
  EXPECT_EQ(std::count(written.samples.begin() + queued / 2 * 3, written.samples.begin() + queued / 2 * 3 + queued, 0.0f),
            static_cast<std::ptrdiff_t>(queued));
}

TEST_F(SoundRecorderTest, NoSampleLeavesNoFileAndADiscardedTakeTakesItsFileAlong) {
  auto silent = recorder();
  push(*silent, {}, 0, 1, "the device was unplugged");
  EXPECT_FALSE(silent->finish(0));
  auto discarded = recorder();
  push(*discarded, {0.5f}, 0);
  discarded->discard();
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

}  // namespace
