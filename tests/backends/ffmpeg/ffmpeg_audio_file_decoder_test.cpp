// Sound files of many kinds made with the ffmpeg command, read back as the
// beat analysis reads them: mono floats at the rate asked.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backends/ffmpeg/ffmpeg_audio_file_decoder.h"
#include "ffmpeg_command.h"
#include "pipe_watchdog.h"

namespace fs = std::filesystem;

namespace {

fs::path g_sources;

std::string source(const std::string& name) { return (g_sources / name).string(); }

// One second: silence, a 441 Hz tone of amplitude 0.5 from 0.25 s to 0.75 s,
// silence. Where the tone starts shows a decoder's delay; its level shows
// the mix-down.
const std::string BURST = "0.5*sin(2*PI*441*t)*between(t\\,0.25\\,0.75)";
std::string burst(const std::string& channels, int rate) {
  return "-f lavfi -i \"aevalsrc=" + channels + ":s=" + std::to_string(rate) + ":d=1\" ";
}

void truncate(const std::string& from, const std::string& to, double fraction) {
  const auto size = fs::file_size(source(from));
  fs::copy_file(source(from), source(to), fs::copy_options::overwrite_existing);
  fs::resize_file(source(to), static_cast<uintmax_t>(static_cast<double>(size) * fraction));
}

void makeSources() {
  ffmpeg(burst(BURST, 44100) + source("mono.wav"));
  // Both channels the same: the mix keeps the level.
  ffmpeg(burst(BURST + "|" + BURST, 44100) + "-c:a libmp3lame -b:a 128k " + source("stereo.mp3"));
  // The tone on the left only: the mix halves it. Frames of 20000 samples
  // are resampled in slices.
  ffmpeg(burst(BURST + "|0", 48000) + "-c:a flac -frame_size 20000 " + source("left.flac"));
  ffmpeg(burst(BURST, 22050) + "-c:a libvorbis " + source("mono.ogg"));
  // The sound is the second stream, after a picture.
  ffmpeg("-f lavfi -i color=black:size=64x48:rate=25:duration=1 " + burst(BURST, 48000) +
         "-c:v mpeg4 -c:a aac -shortest " + source("movie.mp4"));
  ffmpeg("-f lavfi -i color=black:size=64x48:rate=25:duration=1 -c:v mpeg4 " + source("silent.mp4"));
  ffmpeg(burst(BURST, 500) + source("500hz.wav"));
  truncate("mono.wav", "cut.wav", 0.5);
  ffmpeg(burst(BURST, 48000) + "-c:a flac " + source("whole.flac"));
  truncate("whole.flac", "cut.flac", 0.5);
  std::vector<char> garbage(20000);
  uint32_t x = 12345;
  for (char& c : garbage) c = static_cast<char>((x = x * 1103515245 + 12345) >> 24);
  for (const char* name : {"garbage.wav", "garbage.mp3", "garbage.bin"})
    std::ofstream(source(name), std::ios::binary).write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  fs::create_directory(source("folder.wav"));
  ASSERT_EQ(::mkfifo(source("pipe.wav").c_str(), 0600), 0);
}

struct Decoded {
  bool ok = false;
  std::string error;
  std::vector<float> samples;
  size_t blocks = 0;
};

Decoded decode(const std::string& path, int rate) {
  Decoded d;
  d.ok = platform::ffmpeg::ffmpegAudioFileDecoder()->decode(
      path, rate,
      [&](const float* samples, size_t count) {
        d.samples.insert(d.samples.end(), samples, samples + count);
        ++d.blocks;
        return true;
      },
      d.error);
  return d;
}

// What a tone burst decoded into: where it starts and ends (first and last
// sample above a tenth of its peak), and in its middle its level (from the
// mean power) and its frequency (from the zero crossings).
struct Burst {
  double startS = -1, endS = -1, peak = 0, level = 0, hz = 0;
};
Burst measure(const std::vector<float>& s, int rate) {
  Burst b;
  for (float v : s) b.peak = std::max(b.peak, static_cast<double>(std::fabs(v)));
  const double threshold = b.peak * 0.1;
  const auto first = std::find_if(s.begin(), s.end(), [&](float v) { return std::fabs(v) > threshold; });
  const auto last = std::find_if(s.rbegin(), s.rend(), [&](float v) { return std::fabs(v) > threshold; });
  if (first == s.end()) return b;
  b.startS = static_cast<double>(first - s.begin()) / rate;
  b.endS = static_cast<double>(s.rend() - last) / rate;
  const size_t from = static_cast<size_t>((b.startS + 0.05) * rate);
  const size_t to = std::min(s.size(), static_cast<size_t>((b.endS - 0.05) * rate));
  if (to <= from + 1) return b;
  int crossings = 0;
  double power = 0;
  for (size_t i = from + 1; i < to; ++i) {
    if ((s[i - 1] < 0) != (s[i] < 0)) ++crossings;
    power += static_cast<double>(s[i]) * s[i];
  }
  const double seconds = static_cast<double>(to - from) / rate;
  b.hz = crossings / 2.0 / seconds;
  b.level = std::sqrt(2.0 * power / static_cast<double>(to - from - 1));
  return b;
}

class AudioFileDecoderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string pattern = (fs::temp_directory_path() / "velvamix-sound-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    g_sources = pattern;
    makeSources();
  }
  static void TearDownTestSuite() { fs::remove_all(g_sources); }
};

TEST_F(AudioFileDecoderTest, EachContainerAndCodecDecodesToTheToneInTimeAtTheRateAsked) {
  struct Case {
    const char* name;
    int rate;
    double level;
  } const cases[] = {
      {"mono.wav", 48000, 0.5},    // resampled up
      {"stereo.mp3", 44100, 0.5},  // encoder delay and padding taken off
      {"left.flac", 16000, 0.25},  // resampled down, one channel of two
      {"mono.ogg", 44100, 0.5},
      {"movie.mp4", 48000, 0.5},   // AAC priming taken off
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded d = decode(source(c.name), c.rate);
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_GT(d.blocks, 1u);
    // Lossy codecs may keep part of a frame of padding at the end.
    EXPECT_NEAR(static_cast<double>(d.samples.size()) / c.rate, 1.0, 0.03);
    const Burst b = measure(d.samples, c.rate);
    EXPECT_NEAR(b.startS, 0.25, 0.002);
    EXPECT_NEAR(b.endS, 0.75, 0.002);
    EXPECT_NEAR(b.level, c.level, 0.03);  // the MP3 encoder itself loses 5 %
    EXPECT_NEAR(b.hz, 441.0, 1.0);
    EXPECT_LE(b.peak, 1.0);
  }
}

TEST_F(AudioFileDecoderTest, ASinkThatHasEnoughStopsTheDecodingWithoutAFailure) {
  size_t calls = 0;
  std::string error;
  EXPECT_TRUE(platform::ffmpeg::ffmpegAudioFileDecoder()->decode(
      source("stereo.mp3"), 44100, [&](const float*, size_t) { return ++calls < 2; }, error))
      << error;
  EXPECT_EQ(calls, 2u);
}

TEST_F(AudioFileDecoderTest, WhatHoldsNoReadableSoundGetsItsReason) {
  struct Case {
    std::string path;
    int rate;
    const char* reason;  // the start of the reason
  } const cases[] = {
      {source("missing.wav"), 44100, "no such file"},
      {source("folder.wav"), 44100, "not a regular file: a folder"},
      {"/dev/null", 44100, "not a regular file: a character device"},
      {source("silent.mp4"), 44100, "no sound"},
      {source("cut.wav"), 44100, "damaged: the sound breaks off at "},
      {source("cut.flac"), 44100, "damaged: the sound breaks off at "},
      {source("500hz.wav"), 44100, "damaged: a sample rate of 500 Hz"},
      {source("garbage.wav"), 44100, "not a sound file"},
      {source("garbage.mp3"), 44100, "not a sound file"},
      {source("garbage.bin"), 44100, "not a sound file"},
      {source("mono.wav"), 0, "the sample rate 0 is out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Decoded d = decode(c.path, c.rate);
    EXPECT_FALSE(d.ok);
    EXPECT_EQ(d.error.rfind(c.reason, 0), 0u) << d.error;
  }
}

TEST_F(AudioFileDecoderTest, ANamedPipeIsRefusedWithoutWaitingForAWriter) {
  Decoded d;
  EXPECT_TRUE(finishesPromptly([&] { d = decode(source("pipe.wav"), 44100); }, {source("pipe.wav")}));
  EXPECT_FALSE(d.ok);
  EXPECT_EQ(d.error, "not a regular file: a named pipe");
}

}  // namespace
