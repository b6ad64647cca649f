#include "stream/live_stream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/surface.h"
#include "recording_timing.h"
#include "stream/stream_texts.h"
#include "support/memory_stream.h"

namespace {

using platform::memory::MemoryStreamConnector;

constexpr const char* URL = "rtmp://127.0.0.1:1935/live/s3cretkey";

// Waits for a condition the stream's worker brings about (at most 20 s, so
// a fault fails rather than hangs).
bool eventually(const std::function<bool()>& done) {
  // The steady clock keeps the limit unaffected by changes to the system time. The condition is
  // called again about every millisecond, so one with side effects, such as offering a picture,
  // repeats them until it holds.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Zero rate and channels describe a stream without sound, which refuses sound offers without
// counting them as dropped.
platform::StreamFormat rtmpFormat(int soundRate = 0, int soundChannels = 0) {
  platform::StreamFormat format;
  format.url = URL;
  format.soundRate = soundRate;
  format.soundChannels = soundChannels;
  return format;
}

// Holds the stream together with what its worker touches. The stream is declared last and so
// destroyed first, while the timing, the list of lines and its mutex still exist for the worker's
// callbacks.
class LiveStreamTest : public ::testing::Test {
 protected:
  // Starts the stream on a relay told what to do by configure.
  void start(const std::function<void(MemoryStreamConnector&)>& configure = {},
             platform::StreamFormat format = rtmpFormat(), int stopGraceMs = 2000) {
    auto connector = std::make_unique<MemoryStreamConnector>();
    // The stream takes ownership of the connector below, so this plain pointer is kept for the
    // tests. It is good until the stream is destroyed or replaced by another start.
    relay = connector.get();
    // Runs before the stream exists, so the settings are in place for the first connect and need
    // no lock.
    if (configure) configure(*relay);
    LiveStream::Options options;
    options.timing = std::make_unique<RecordingTiming>(timing);
    options.stopGraceMs = stopGraceMs;
    options.say = [this](const std::string& line) {
      // The line may come from the stream's worker while the test reads the count, hence the
      // mutex.
      std::lock_guard lock(saidMutex);
      said.push_back(line);
    };
    // On a second start the new stream is built before the assignment destroys the old one; relay
    // already points at the new connector by then.
    stream = std::make_unique<LiveStream>(std::move(connector), std::move(format), std::move(options));
  }
  bool becomesLive() {
    return eventually([&] { return stream->stats().state == StreamState::Live; });
  }
  std::vector<int> pauses() {
    std::lock_guard lock(timing.mutex);
    return timing.pausesMs;
  }
  size_t saidCount() {
    std::lock_guard lock(saidMutex);
    return said.size();
  }
  size_t picturesReceived() {
    auto lock = relay->lock();
    return relay->pictures.size();
  }

  RecordingTiming::Shared timing;
  MemoryStreamConnector* relay = nullptr;
  std::mutex saidMutex;
  std::vector<std::string> said;
  platform::Surface picture{320, 240, platform::GREEN_MASK_565};
  std::unique_ptr<LiveStream> stream;
};

TEST_F(LiveStreamTest, PicturesGoOutWidenedAndWithTheSoundFromTheFirstTimestamp) {
  start({}, rtmpFormat(48000, 2));
  ASSERT_TRUE(becomesLive());
  EXPECT_EQ(relay->lastFormat.url, URL);
  EXPECT_EQ(relay->lastFormat.soundChannels, 2);
  // Two interleaved channels: 480 frames are 960 samples, or 10 ms at 48000.
  std::vector<int16_t> sound(480 * 2, 7);
  // The sound comes first and sets the zero point that pictures share, so 5'033'333 is expected to
  // arrive as 33'333.
  ASSERT_TRUE(stream->offerSound(sound.data(), 480, 5'000'000));
  picture.colorFill(static_cast<uint16_t>(31 << 11));  // red in RGB565
  ASSERT_TRUE(stream->offerPicture(picture, 5'000'000));
  // A second pixel layout in the same stream: the widening has to follow each surface's own green
  // mask. Blue 16 of 31 becomes 132 (16 * 255 / 31 is about 131.6), where a bare shift would give
  // 128.
  platform::Surface other(320, 240, platform::GREEN_MASK_555);
  other.colorFill(static_cast<uint16_t>(31 << 5 | 16));  // green and half blue in RGB555
  ASSERT_TRUE(stream->offerPicture(other, 5'033'333));
  ASSERT_TRUE(relay->waitUntil([&] { return relay->pictures.size() == 2 && relay->sounds.size() == 1; }));
  stream->stop();
  EXPECT_EQ(relay->pictures[0].ptsUs, 0);
  EXPECT_EQ(relay->pictures[1].ptsUs, 33'333);
  EXPECT_EQ((std::array{relay->pictures[0].r, relay->pictures[0].g, relay->pictures[0].b}),
            (std::array<uint8_t, 3>{255, 0, 0}));
  EXPECT_EQ((std::array{relay->pictures[1].r, relay->pictures[1].g, relay->pictures[1].b}),
            (std::array<uint8_t, 3>{0, 255, 132}));
  EXPECT_EQ(relay->sounds[0].ptsUs, 0);
  EXPECT_EQ(relay->sounds[0].frames, 480u);
  EXPECT_EQ(relay->sounds[0].first, 7);
  const StreamStats stats = stream->stats();
  EXPECT_EQ(stats.state, StreamState::Stopped);
  EXPECT_EQ(stats.picturesSent, 2u);
  EXPECT_EQ(stats.picturesDropped, 0u);
  EXPECT_EQ(relay->finishes, 1);
  EXPECT_EQ(relay->writesGivenUp, 0);
  EXPECT_FALSE(stream->offerPicture(picture, 6'000'000));
}

TEST_F(LiveStreamTest, AFullQueueDropsAndCountsWhileTheConnectionIsBlocked) {
  start([](MemoryStreamConnector& relay) { relay.blockWrites = true; });
  ASSERT_TRUE(becomesLive());
  ASSERT_TRUE(stream->offerPicture(picture, 0));
  // Waiting here makes sure the first picture has left the queue for the write; otherwise it would
  // still take up a place and the counts below would be off by one.
  ASSERT_TRUE(relay->waitUntil([&] { return relay->writesBlocked == 1; }));
  // The worker is stuck in its write: the queue fills, then every offer
  // returns at once, dropped.
  for (int i = 1; i <= STREAM_PICTURE_QUEUE; ++i) EXPECT_TRUE(stream->offerPicture(picture, i * 33'333));
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(stream->offerPicture(picture, 999'999));
  EXPECT_EQ(stream->stats().picturesDropped, 5u);
  EXPECT_EQ(stream->stats().picturesSent, 0u);
  relay->release();
  ASSERT_TRUE(relay->waitUntil([&] { return relay->pictures.size() == STREAM_PICTURE_QUEUE + 1; }));
  // A wait of its own, since the relay can hold the last picture a moment before the stream has
  // counted it as sent.
  ASSERT_TRUE(eventually([&] { return stream->stats().picturesSent == STREAM_PICTURE_QUEUE + 1; }));
  EXPECT_EQ(stream->stats().picturesDropped, 5u);
  // The last timestamp is that of the last queued picture, which shows that none of the refused
  // 999'999 offers got through.
  EXPECT_EQ(relay->pictures.back().ptsUs, STREAM_PICTURE_QUEUE * 33'333);
}

TEST_F(LiveStreamTest, SoundBeyondASecondIsDroppedAndCountedAndAStreamWithoutSoundTakesNone) {
  start([](MemoryStreamConnector& relay) { relay.blockWrites = true; }, rtmpFormat(1000, 1));
  ASSERT_TRUE(becomesLive());
  ASSERT_TRUE(stream->offerPicture(picture, 0));
  ASSERT_TRUE(relay->waitUntil([&] { return relay->writesBlocked == 1; }));
  // At 1000 frames a second the limit is 1000 frames. The first 600 fit, another 600 would make
  // 1200 and are refused whole, and 400 then fill it exactly.
  std::vector<int16_t> sound(600, 1);
  EXPECT_TRUE(stream->offerSound(sound.data(), 600, 0));
  EXPECT_FALSE(stream->offerSound(sound.data(), 600, 600'000));
  EXPECT_TRUE(stream->offerSound(sound.data(), 400, 600'000));
  EXPECT_EQ(stream->stats().soundFramesDropped, 600u);
  relay->release();
  ASSERT_TRUE(relay->waitUntil([&] { return relay->sounds.size() == 2; }));
  // The ring wrapped: the next second goes in again.
  EXPECT_TRUE(eventually([&] { return stream->offerSound(sound.data(), 600, 1'000'000); }));
  stream->stop();

  // Replaces the stream with one that has no sound format.
  start();
  ASSERT_TRUE(becomesLive());
  EXPECT_FALSE(stream->offerSound(sound.data(), 600, 0));
  EXPECT_EQ(stream->stats().soundFramesDropped, 0u);
}

TEST_F(LiveStreamTest, ReconnectPausesDoubleUpToThirtySecondsAndStartOverOnceLive) {
  start([](MemoryStreamConnector& relay) {
    relay.transientConnects = 8;
    relay.failWriteAt = 1;
  });
  ASSERT_TRUE(becomesLive());
  // Eight failed connects give eight pauses. After 16000 doubling would give 32000, which the
  // limit cuts to 30000.
  EXPECT_EQ(pauses(), (std::vector<int>{1000, 2000, 4000, 8000, 16000, 30000, 30000, 30000}));
  // Attempts before the stream was ever live do not count as reconnects.
  EXPECT_EQ(stream->stats().reconnects, 0u);
  // The relay goes away under the first write.
  ASSERT_TRUE(stream->offerPicture(picture, 0));
  ASSERT_TRUE(eventually([&] {
    auto lock = relay->lock();
    // Eight failures, the first success and the connect after the lost write make ten. The state
    // is checked too, as the connect is counted before the stream need be live.
    return relay->connects == 10 && stream->stats().state == StreamState::Live;
  }));
  EXPECT_EQ(pauses().back(), 1000);
  EXPECT_EQ(pauses().size(), 9u);
  ASSERT_TRUE(stream->offerPicture(picture, 33'333));
  ASSERT_TRUE(relay->waitUntil([&] { return relay->pictures.size() == 1; }));
  // A new connection's timestamps start again from its first picture.
  EXPECT_EQ(relay->pictures[0].ptsUs, 0);
  EXPECT_EQ(stream->stats().reconnects, 1u);
  // The picture whose write failed is counted as dropped and not sent again on the new connection.
  EXPECT_EQ(stream->stats().picturesDropped, 1u);
  EXPECT_EQ(saidCount(), 0u);
}

TEST_F(LiveStreamTest, APermanentFailureIsSaidOnceWithTheKeyMaskedAndNeverRetried) {
  const struct {
    const char* when;
    std::function<void(MemoryStreamConnector&)> configure;
  } cases[] = {
      {"connecting", [](MemoryStreamConnector& relay) { relay.permanent = true; }},
      {"writing",
       [](MemoryStreamConnector& relay) {
         relay.failWriteAt = 1;
         relay.failWriteWith = platform::StreamFailure::Permanent;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    said.clear();
    start(c.configure);
    ASSERT_TRUE(eventually([&] {
      // Offered anew on every round because the writing case fails only once there is something to
      // write.
      stream->offerPicture(picture, 0);
      return saidCount() == 1;
    }));
    // The failure may be said slightly before offers are refused, so this waits for the first
    // refusal before taking the count.
    ASSERT_TRUE(eventually([&] { return !stream->offerPicture(picture, 0); }));
    const uint64_t dropped = stream->stats().picturesDropped;
    EXPECT_FALSE(stream->offerPicture(picture, 0));
    // Offers after the end are refused, not counted.
    EXPECT_EQ(stream->stats().picturesDropped, dropped);
    stream->stop();
    const StreamStats stats = stream->stats();
    // Stopping after a failure must not hide it: the state stays Failed and the problem stays
    // readable.
    EXPECT_EQ(stats.state, StreamState::Failed);
    EXPECT_EQ(stats.problem, relay->permanentError);
    EXPECT_EQ(relay->connects, 1);
    EXPECT_TRUE(pauses().empty());
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], "velvamix: cannot stream to rtmp://127.0.0.1:1935/live/****: " + relay->permanentError);
  }
}

TEST_F(LiveStreamTest, StopInterruptsABlockedConnectAtOnce) {
  // A grace this long would hang the test if stop waited for a connect.
  start([](MemoryStreamConnector& relay) { relay.blockConnects = true; }, rtmpFormat(), 3'600'000);
  // Without this wait stop could come before the connect began, and nothing would be interrupted.
  ASSERT_TRUE(relay->waitUntil([&] { return relay->connectsBlocked == 1; }));
  EXPECT_EQ(stream->stats().state, StreamState::Connecting);
  EXPECT_TRUE(stream->offerPicture(picture, 0));
  stream->stop();
  EXPECT_EQ(relay->connectsCancelled, 1);
  EXPECT_EQ(relay->connects, 1);
  EXPECT_EQ(stream->stats().state, StreamState::Stopped);
  EXPECT_EQ(saidCount(), 0u);
}

TEST_F(LiveStreamTest, StopEndsAPauseBetweenAttempts) {
  timing.holdAfter = 0;  // the first pause lasts until stop wakes it
  // With 100 failures in store a second attempt would show in the connect count; it must stay at 1
  // after stop. The hour of grace would stall the test if stop sat it out.
  start([](MemoryStreamConnector& relay) { relay.transientConnects = 100; }, rtmpFormat(), 3'600'000);
  ASSERT_TRUE(eventually([&] { return pauses().size() == 1; }));
  EXPECT_EQ(stream->stats().state, StreamState::Reconnecting);
  stream->stop();
  EXPECT_EQ(relay->connects, 1);
  EXPECT_EQ(stream->stats().state, StreamState::Stopped);
}

TEST_F(LiveStreamTest, StopInterruptsAWriteThatOutlastsTheGrace) {
  // With no grace, stop gives up the blocked write at once, and the relay sees no orderly finish.
  start([](MemoryStreamConnector& relay) { relay.blockWrites = true; }, rtmpFormat(), 0);
  ASSERT_TRUE(becomesLive());
  ASSERT_TRUE(stream->offerPicture(picture, 0));
  ASSERT_TRUE(relay->waitUntil([&] { return relay->writesBlocked == 1; }));
  for (int i = 1; i <= 3; ++i) ASSERT_TRUE(stream->offerPicture(picture, i * 33'333));
  stream->stop();
  EXPECT_EQ(relay->writesGivenUp, 1);
  EXPECT_EQ(relay->finishes, 0);
  EXPECT_EQ(stream->stats().state, StreamState::Stopped);
  // The one given up and the three still queued: none is lost from the count.
  EXPECT_EQ(stream->stats().picturesSent, 0u);
  EXPECT_EQ(stream->stats().picturesDropped, 4u);
}

TEST_F(LiveStreamTest, TheBitrateIsWhatWentOutOverTheLastThreeSeconds) {
  start([](MemoryStreamConnector& relay) { relay.bytesPerWrite = 1000; });
  ASSERT_TRUE(becomesLive());
  for (int i = 0; i < 40; ++i) {
    timing.nowUs = i * 100'000;
    ASSERT_TRUE(stream->offerPicture(picture, i * 100'000));
    // The clock may move on only after the picture is sent, so that each write falls at its own
    // tenth of a second.
    ASSERT_TRUE(eventually([&] { return stream->stats().picturesSent == static_cast<uint64_t>(i + 1); }));
  }
  // From 0.9 s to 3.9 s: 30 writes of 1000 bytes in 3 s.
  EXPECT_EQ(stream->stats().kbps, 80);
  stream->stop();
  EXPECT_EQ(stream->stats().kbps, 0);
}

}  // namespace
