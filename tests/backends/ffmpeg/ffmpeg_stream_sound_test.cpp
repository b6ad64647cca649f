// A live stream's sound keeps to the times its blocks carry: a gap (sound
// that went missing) moves the track on, sound given twice is dropped.
// Written to an MPEG-TS file and read back with libavformat.
#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "backends/ffmpeg/ffmpeg_stream_sound.h"

namespace {

constexpr int RATE = 48000;
constexpr size_t BLOCK = 480;  // 10 ms
constexpr double FRAME_S = 1024.0 / RATE;

// The audio packets' times in a file, in seconds of the sound: the first
// packet, AAC's priming, lies a frame before 0.
std::vector<double> packetTimes(const std::string& path) {
  std::vector<double> times;
  AVFormatContext* input = nullptr;
  if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0) return times;
  AVPacket* packet = av_packet_alloc();
  while (av_read_frame(input, packet) >= 0) {
    times.push_back(static_cast<double>(packet->pts) * av_q2d(input->streams[packet->stream_index]->time_base));
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  avformat_close_input(&input);
  const double first = times.empty() ? 0 : times.front();
  for (double& t : times) t -= first + FRAME_S;
  return times;
}

class StreamSoundTest : public testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/velvamix-stream-sound-XXXXXX";
    const int file = mkstemp(name);
    ASSERT_GE(file, 0);
    close(file);
    path_ = name;
    ASSERT_GE(avformat_alloc_output_context2(&format_, nullptr, "mpegts", path_.c_str()), 0);
    std::string error;
    ASSERT_TRUE(sound_.open(format_, RATE, 1, error)) << error;
    ASSERT_GE(avio_open(&format_->pb, path_.c_str(), AVIO_FLAG_WRITE), 0);
    ASSERT_GE(avformat_write_header(format_, nullptr), 0);
  }
  void TearDown() override {
    if (format_) {
      avio_closep(&format_->pb);
      avformat_free_context(format_);
    }
    unlink(path_.c_str());
  }

  // Blocks of a tone from fromS to toS, stamped from stampS.
  void give(double fromS, double toS, double stampS) {
    const auto blocks = static_cast<int>(std::lround((toS - fromS) * RATE / BLOCK));
    std::vector<int16_t> samples(BLOCK);
    for (int b = 0; b < blocks; ++b) {
      for (size_t i = 0; i < BLOCK; ++i)
        samples[i] = static_cast<int16_t>(4000 * std::sin(0.05 * static_cast<double>(i)));
      const auto ptsUs = static_cast<int64_t>(std::llround((stampS + b * static_cast<double>(BLOCK) / RATE) * 1e6));
      ASSERT_EQ(sound_.write(samples.data(), BLOCK, ptsUs), 0);
    }
  }
  std::vector<double> finishAndRead() {
    EXPECT_EQ(sound_.finish(), 0);
    EXPECT_GE(av_write_trailer(format_), 0);
    avio_closep(&format_->pb);
    return packetTimes(path_);
  }

  std::string path_;
  AVFormatContext* format_ = nullptr;
  platform::ffmpeg::StreamSound sound_;
};

TEST_F(StreamSoundTest, aGapInTheSoundMovesTheTrackOnToTheBlocksOwnTime) {
  give(0.0, 1.0, 0.0);
  give(1.5, 2.0, 1.5);  // half a second never came
  const std::vector<double> times = finishAndRead();
  ASSERT_FALSE(times.empty());
  bool resumed = false;
  for (double t : times) {
    EXPECT_FALSE(t > 1.0 && t < 1.5 - 0.001) << t << " s lies in the gap";
    resumed = resumed || std::abs(t - 1.5) < 0.001;
  }
  EXPECT_TRUE(resumed) << "no packet at 1.5 s";
  EXPECT_NEAR(times.back() + FRAME_S, 2.0, FRAME_S);
}

TEST_F(StreamSoundTest, soundGivenTwiceIsDroppedAndSlightJitterIsTakenAsFollowing) {
  give(0.0, 1.0, 0.0);
  give(0.7, 0.8, 0.7);   // came before: dropped
  give(1.0, 1.9, 1.01);  // 10 ms late: within the slack, follows on at 1.0
  // One block of 0.2 s whose first half was given already.
  std::vector<int16_t> samples(RATE / 5, 1000);
  ASSERT_EQ(sound_.write(samples.data(), samples.size(), 1800000), 0);
  const std::vector<double> times = finishAndRead();
  ASSERT_FALSE(times.empty());
  for (size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], FRAME_S, 1e-3) << i;
  EXPECT_NEAR(times.back() + FRAME_S, 2.0, FRAME_S);
}

}  // namespace
