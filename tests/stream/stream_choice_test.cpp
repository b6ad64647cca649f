#include "stream/stream_choice.h"

#include <gtest/gtest.h>

#include "platform/services.h"
#include "support/memory_settings.h"

namespace {

class StreamChoiceTest : public ::testing::Test {
 protected:
  platform::memory::MemorySettings settings;
  platform::ScopedServices installed{platform::servicesWith({.settings = &settings})};
};

TEST_F(StreamChoiceTest, NothingRememberedReadsAsTheDefaults) {
  const StreamChoice choice = readStreamChoice();
  EXPECT_EQ(choice, StreamChoice{});
  EXPECT_EQ(choice.url, "");
  EXPECT_EQ(choice.width, 640);
  EXPECT_FALSE(choice.performanceRate);
  EXPECT_EQ(choice.videoKbps, 2500);
  EXPECT_FALSE(choice.everyPerformance);
}

TEST_F(StreamChoiceTest, AChoiceWrittenIsReadBack) {
  const StreamChoice written{"srt://127.0.0.1:9000?passphrase=longpassphrase", 1280, true, 6000, true};
  writeStreamChoice(written);
  EXPECT_EQ(readStreamChoice(), written);
  writeStreamChoice(StreamChoice{});
  EXPECT_EQ(readStreamChoice(), StreamChoice{});
}

TEST_F(StreamChoiceTest, ValuesThatCannotBeUsedReadAsTheirDefaults) {
  settings.values = {{"stream/width", "800"}, {"stream/kbps", "-5"}, {"stream/rate", "fast"}, {"stream/every", "yes"}};
  EXPECT_EQ(readStreamChoice(), StreamChoice{});
  settings.values = {{"stream/kbps", "999999"}};
  EXPECT_EQ(readStreamChoice().videoKbps, DEFAULT_STREAM_KBPS);
}

TEST_F(StreamChoiceTest, TheRunsUrlStreamsEveryPerformanceWithoutBeingRemembered) {
  const StreamChoice remembered{"rtmp://127.0.0.1/live/a", 320, true, 1000, false};
  writeStreamChoice(remembered);
  EXPECT_EQ(runStreamChoice(readStreamChoice(), std::nullopt), remembered);
  const StreamChoice run = runStreamChoice(readStreamChoice(), std::string("udp://127.0.0.1:1234"));
  EXPECT_EQ(run.url, "udp://127.0.0.1:1234");
  EXPECT_TRUE(run.everyPerformance);
  EXPECT_EQ(run.width, 320);
  EXPECT_EQ(run.videoKbps, 1000);
  EXPECT_EQ(readStreamChoice(), remembered);
}

TEST(StreamFormatOfChoice, SizeRateAndBitrate) {
  StreamChoice choice;
  choice.url = "rtmp://127.0.0.1/live/a";
  platform::StreamFormat format = streamFormat(choice, 60);
  EXPECT_EQ(format.url, choice.url);
  EXPECT_EQ(format.width, 640);
  EXPECT_EQ(format.height, 480);
  EXPECT_EQ(format.framesPerSecond, 30);
  EXPECT_EQ(format.videoKbps, 2500);
  EXPECT_EQ(format.soundRate, 0);
  choice.width = 1280;
  choice.performanceRate = true;
  format = streamFormat(choice, 60);
  EXPECT_EQ(format.height, 960);
  EXPECT_EQ(format.framesPerSecond, 60);
  choice.width = 320;
  EXPECT_EQ(streamFormat(choice, 60).height, 240);
}

TEST(StreamUrl, AnAddressThatCannotWorkIsToldInOneLineWithItsKeyMasked) {
  const struct {
    const char* url;
    StreamUrlProblem problem;
  } cases[] = {
      {"rtmp://127.0.0.1/live/key", StreamUrlProblem::None},
      {"RTMP://127.0.0.1:1935/live/key", StreamUrlProblem::None},
      {"srt://127.0.0.1:9000?passphrase=longpassphrase", StreamUrlProblem::None},
      {"udp://[::1]:1234", StreamUrlProblem::None},
      {"", StreamUrlProblem::Empty},
      {"http://127.0.0.1/live/key", StreamUrlProblem::Scheme},
      {"127.0.0.1/live/key", StreamUrlProblem::Scheme},
      {"rtmp:///live/key", StreamUrlProblem::Host},
      {"srt://:9000", StreamUrlProblem::Host},
      {"srt://127.0.0.1", StreamUrlProblem::Port},
      {"udp://127.0.0.1:0", StreamUrlProblem::Port},
      {"udp://127.0.0.1:65536", StreamUrlProblem::Port},
      {"rtmp://127.0.0.1:x/live/key", StreamUrlProblem::Port},
      {"rtmp://127.0.0.1/live", StreamUrlProblem::StreamKey},
      {"rtmp://127.0.0.1", StreamUrlProblem::StreamKey},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(streamUrlProblem(c.url), c.problem);
  }
  EXPECT_EQ(streamUrlProblemLine(StreamUrlProblem::None, "rtmp://127.0.0.1/live/key"), "");
  const std::string line = streamUrlProblemLine(StreamUrlProblem::Scheme, "http://127.0.0.1/live/s3cret");
  EXPECT_EQ(line, "velvamix: http://127.0.0.1/live/****: streams go to rtmp://, srt:// or udp:// addresses");
  EXPECT_EQ(line.find('\n'), std::string::npos);
}

}  // namespace
