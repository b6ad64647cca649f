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
#include <memory>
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


// A sound read through a reader in blocks of an awkward size, as
// interleaved frames.
struct Read {
  std::string error;  // of opening
  std::vector<float> samples;
  std::unique_ptr<platform::AudioFileReader> reader;
};
Read openAndRead(const std::string& path, int rate, int channels, int64_t seekTo = -1) {
  Read r;
  r.reader = platform::ffmpeg::ffmpegAudioFileDecoder()->openReader(path, rate, channels, r.error);
  if (!r.reader) return r;
  if (seekTo >= 0) {
    EXPECT_TRUE(r.reader->seek(seekTo)) << r.reader->error();
  }
  std::vector<float> block(1001 * static_cast<size_t>(channels));
  while (const size_t n = r.reader->read(block.data(), 1001))
    r.samples.insert(r.samples.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(n) * channels);
  EXPECT_EQ(r.reader->error(), "");
  return r;
}

std::vector<float> channel(const std::vector<float>& interleaved, size_t channels, size_t c) {
  std::vector<float> one;
  for (size_t i = c; i < interleaved.size(); i += channels) one.push_back(interleaved[i]);
  return one;
}

TEST_F(AudioFileDecoderTest, AReaderGivesTheSoundInBlocksInTheChannelsAsked) {
  // The same sound as the whole decoding, in mono.
  const Read mono = openAndRead(source("stereo.mp3"), 44100, 1);
  ASSERT_NE(mono.reader, nullptr) << mono.error;
  EXPECT_EQ(mono.reader->sampleRate(), 44100);
  EXPECT_EQ(mono.reader->channels(), 1);
  EXPECT_EQ(mono.samples, decode(source("stereo.mp3"), 44100).samples);

  struct Case {
    const char* name;
    int rate;
    double left, right;  // the burst's level in each channel
  } const cases[] = {
      {"left.flac", 48000, 0.5, 0},    // each channel kept apart
      {"mono.wav", 48000, 0.5, 0.5},   // one spread over two at its level
      {"mono.ogg", 32000, 0.5, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Read r = openAndRead(source(c.name), c.rate, 2);
    ASSERT_NE(r.reader, nullptr) << r.error;
    EXPECT_NEAR(static_cast<double>(r.samples.size()) / 2 / c.rate, 1.0, 0.03);
    for (size_t side = 0; side < 2; ++side) {
      const Burst b = measure(channel(r.samples, 2, side), c.rate);
      const double level = side == 0 ? c.left : c.right;
      if (level == 0) {
        EXPECT_EQ(b.peak, 0.0) << side;
        continue;
      }
      EXPECT_NEAR(b.startS, 0.25, 0.002) << side;
      EXPECT_NEAR(b.level, level, 0.03) << side;
      EXPECT_NEAR(b.hz, 441.0, 1.0) << side;
    }
  }
}

TEST_F(AudioFileDecoderTest, AReaderSoughtToAMomentGoesOnFromExactlyThere) {
  // Stored at the rate read: the very samples of the whole decoding from
  // that frame; resampled: the burst where it is after that moment.
  const std::vector<float> whole = decode(source("whole.flac"), 48000).samples;
  ASSERT_EQ(whole.size(), 48000u);
  for (int64_t frame : {int64_t{0}, int64_t{10000}, int64_t{30001}}) {
    SCOPED_TRACE(frame);
    const Read r = openAndRead(source("whole.flac"), 48000, 1, frame);
    ASSERT_NE(r.reader, nullptr) << r.error;
    EXPECT_EQ(r.samples, std::vector<float>(whole.begin() + frame, whole.end()));
  }
  for (const char* name : {"mono.wav", "stereo.mp3", "left.flac"}) {
    SCOPED_TRACE(name);
    const Read r = openAndRead(source(name), 48000, 2, 48000 / 5);  // from 0.2 s
    ASSERT_NE(r.reader, nullptr) << r.error;
    const Burst b = measure(channel(r.samples, 2, 0), 48000);
    EXPECT_NEAR(b.startS, 0.05, 0.002);
    EXPECT_NEAR(b.endS, 0.55, 0.002);
  }

  // Past the end nothing comes; back at the start it all comes again.
  std::string error;
  auto reader = platform::ffmpeg::ffmpegAudioFileDecoder()->openReader(source("whole.flac"), 48000, 1, error);
  ASSERT_NE(reader, nullptr) << error;
  std::vector<float> block(60000);
  EXPECT_TRUE(reader->seek(96000));
  EXPECT_EQ(reader->read(block.data(), block.size()), 0u);
  EXPECT_TRUE(reader->seek(0));
  ASSERT_EQ(reader->read(block.data(), block.size()), whole.size());
  EXPECT_EQ(std::vector<float>(block.begin(), block.begin() + 48000), whole);
}

TEST_F(AudioFileDecoderTest, AReaderThatCannotOpenSaysWhy) {
  struct Case {
    std::string path;
    int rate, channels;
    const char* reason;  // the start of the reason
  } const cases[] = {
      {source("missing.wav"), 44100, 2, "no such file"},
      {source("pipe.wav"), 44100, 2, "not a regular file: a named pipe"},
      {source("silent.mp4"), 44100, 2, "no sound"},
      {source("garbage.wav"), 44100, 2, "not a sound file"},
      {source("mono.wav"), 44100, 3, "the channel count 3 is out of range"},
      {source("mono.wav"), 44100, 0, "the channel count 0 is out of range"},
      {source("mono.wav"), 0, 1, "the sample rate 0 is out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string error;
    EXPECT_EQ(platform::ffmpeg::ffmpegAudioFileDecoder()->openReader(c.path, c.rate, c.channels, error), nullptr);
    EXPECT_EQ(error.rfind(c.reason, 0), 0u) << error;
  }
}

}  // namespace
