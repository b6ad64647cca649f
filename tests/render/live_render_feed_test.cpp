// A render's pictures and its take's sound offered to a live stream (on a
// relay in memory) at their time on a manual pacing clock.
#include "render/live_render_feed.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "platform/audio_file_decoder.h"
#include "platform/pacing_clock.h"
#include "platform/surface.h"
#include "render/take_stream_sound.h"
#include "stream/live_stream.h"
#include "support/memory_stream.h"

namespace {

using platform::memory::MemoryStreamConnector;
constexpr int RATE = TakeStreamSound::SAMPLE_RATE;

bool eventually(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A recording of frames stereo frames whose 16-bit sample at frame f is
// 1 + f % CYCLE (so where a sample came from can be told back, and it is
// never silence), with an error where it breaks off when asked.
constexpr int64_t CYCLE = 16000;

class RampReader : public platform::AudioFileReader {
 public:
  RampReader(int64_t frames, bool breaksOff) : frames_(frames), breaksOff_(breaksOff) {}
  int sampleRate() const override { return RATE; }
  int channels() const override { return 2; }
  size_t read(float* interleaved, size_t frames) override {
    const size_t got = static_cast<size_t>(std::clamp<int64_t>(frames_ - at_, 0, static_cast<int64_t>(frames)));
    for (size_t i = 0; i < got; ++i)
      interleaved[2 * i] = interleaved[2 * i + 1] =
          static_cast<float>(1 + (at_ + static_cast<int64_t>(i)) % CYCLE) / 32768.0f;
    at_ += static_cast<int64_t>(got);
    if (got < frames && breaksOff_) error_ = "the file breaks off";
    return got;
  }
  bool seek(int64_t frame) override {
    at_ = frame;
    return true;
  }
  const std::string& error() const override { return error_; }

 private:
  int64_t frames_;
  bool breaksOff_;
  int64_t at_ = 0;
  std::string error_;
};

// The frame of the recording a sample comes from (modulo CYCLE), -1 for
// silence.
int64_t recordedFrame(int16_t sample) { return sample == 0 ? -1 : sample - 1; }

TEST(TakeStreamSoundTest, TheRecordingIsPlacedOnTheRenderTimeWithSilenceAroundIt) {
  struct Case {
    const char* name;
    int64_t offsetUs;
    int64_t recordedFrames;
    bool breaksOff;
    int64_t firstHeardAt;     // the render's frame where the recording is first heard
    int64_t firstHeardFrame;  // and the recording's frame heard there
    int64_t silentFrom;       // the render's frame from which all is silent
  } cases[] = {
      {"begun before the first tick", 250000, 24000, false, 0, 12000, 12000},
      {"begun after it", -100000, 24000, false, 4800, 0, 4800 + 24000},
      {"broken off", 0, 6000, true, 0, 0, 6000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TakeStreamSound sound(std::make_unique<RampReader>(c.recordedFrames, c.breaksOff), c.offsetUs);
    std::vector<int16_t> all;
    // In blocks of odd sizes, as a render's rate gives them.
    for (size_t block : {1u, 799u, 1600u, 4800u, 30000u, 9000u}) {
      std::vector<int16_t> samples(block * 2, 7);
      sound.read(samples.data(), block);
      all.insert(all.end(), samples.begin(), samples.end());
    }
    const size_t frames = all.size() / 2;
    int64_t firstHeard = -1;
    for (size_t f = 0; f < frames && firstHeard < 0; ++f)
      if (all[2 * f] != 0) firstHeard = static_cast<int64_t>(f);
    EXPECT_EQ(firstHeard, c.firstHeardAt);
    ASSERT_GE(firstHeard, 0);
    EXPECT_EQ(recordedFrame(all[2 * static_cast<size_t>(firstHeard)]), c.firstHeardFrame % CYCLE);
    EXPECT_EQ(all[2 * static_cast<size_t>(firstHeard) + 1], all[2 * static_cast<size_t>(firstHeard)]);
    // Heard through without a gap up to where silence takes over for good.
    EXPECT_EQ(recordedFrame(all[2 * static_cast<size_t>(c.silentFrom - 1)]),
              (c.firstHeardFrame + c.silentFrom - 1 - firstHeard) % CYCLE);
    for (size_t f = static_cast<size_t>(c.silentFrom); f < frames; ++f) ASSERT_EQ(all[2 * f], 0) << f;
    EXPECT_EQ(sound.problem(), c.breaksOff ? "the file breaks off" : "");
  }
}

class LiveRenderFeedTest : public ::testing::Test {
 protected:
  void start(int soundRate, const std::function<void(MemoryStreamConnector&)>& configure = {}) {
    auto connector = std::make_unique<MemoryStreamConnector>();
    relay = connector.get();
    if (configure) configure(*relay);
    platform::StreamFormat format;
    format.url = "rtmp://127.0.0.1:1935/live/key";
    format.soundRate = soundRate;
    format.soundChannels = soundRate ? 2 : 0;
    LiveStream::Options options;
    options.say = [](const std::string&) {};
    stream = std::make_unique<LiveStream>(std::move(connector), format, std::move(options));
  }

  std::vector<uint16_t> picture = std::vector<uint16_t>(320 * 240, 0xF800);
  platform::ManualPacingClock clock;
  MemoryStreamConnector* relay = nullptr;
  std::unique_ptr<LiveStream> stream;
};

TEST_F(LiveRenderFeedTest, EachPictureIsOfferedAtItsTimeAndALateOneIsNotMadeUpFor) {
  start(0);
  ASSERT_TRUE(eventually([&] { return stream->stats().state == StreamState::Live; }));
  clock.us = 5'000'000;
  LiveRenderFeed feed(*stream, 30, clock, nullptr);
  std::string error;
  for (uint32_t k = 0; k < 8; ++k) {
    // The render of picture 4 took a tenth of a second.
    if (k == 4) clock.us += 100'000;
    const int sleeps = clock.sleeps;
    ASSERT_TRUE(feed.offer(k, picture.data(), platform::GREEN_MASK_565, error)) << error;
    const int64_t due = 5'000'000 + static_cast<int64_t>(k) * 1'000'000 / 30;
    if (k == 4 || k == 5) {
      EXPECT_EQ(clock.sleeps, sleeps) << "picture " << k << " was late: offered at once";
    } else {
      EXPECT_EQ(clock.us, due) << "picture " << k;
    }
  }
  // None lost at the end.
  feed.drain(std::chrono::seconds(20));
  stream->stop();
  ASSERT_EQ(relay->pictures.size(), 8u);
  for (size_t k = 0; k < 8; ++k) EXPECT_EQ(relay->pictures[k].ptsUs, static_cast<int64_t>(k) * 1'000'000 / 30);
  EXPECT_EQ(relay->pictures[0].r, 255);
}

TEST_F(LiveRenderFeedTest, TheSoundGoesJustAheadOfThePictureItComesWith) {
  start(RATE);
  ASSERT_TRUE(eventually([&] { return stream->stats().state == StreamState::Live; }));
  TakeStreamSound sound(std::make_unique<RampReader>(RATE * 10, false), 0);
  // 2 pictures a second: a picture's sound is more than one block.
  LiveRenderFeed feed(*stream, 2, clock, &sound);
  std::string error;
  for (uint32_t k = 0; k < 3; ++k) {
    ASSERT_TRUE(feed.offer(k, picture.data(), platform::GREEN_MASK_565, error));
    // Sent before the next picture's time, as a relay keeping up does.
    ASSERT_TRUE(relay->waitUntil([&] { return relay->sounds.size() == 5 * (k + 1); }));
  }
  stream->stop();
  // Up to picture 3's time (1.5 s), in tenths of a second back to back.
  int64_t frames = 0;
  for (const MemoryStreamConnector::Sound& s : relay->sounds) {
    EXPECT_EQ(s.ptsUs, frames * 1'000'000 / RATE);
    EXPECT_EQ(recordedFrame(s.first), frames % CYCLE);
    frames += static_cast<int64_t>(s.frames);
  }
  EXPECT_EQ(frames, RATE * 3 / 2);
}

TEST_F(LiveRenderFeedTest, AStreamThatFailedForGoodEndsTheRenderWithItsReason) {
  start(0, [](MemoryStreamConnector& r) { r.permanent = true; });
  ASSERT_TRUE(eventually([&] { return stream->stats().state == StreamState::Failed; }));
  LiveRenderFeed feed(*stream, 30, clock, nullptr);
  std::string error;
  EXPECT_FALSE(feed.offer(0, picture.data(), platform::GREEN_MASK_565, error));
  EXPECT_EQ(error, relay->permanentError);
}

}  // namespace
