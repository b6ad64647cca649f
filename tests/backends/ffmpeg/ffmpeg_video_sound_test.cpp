// Videos written with a sound beside the pictures: the sounds made by the
// ffmpeg command, the videos read back with libavformat.
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "backends/ffmpeg/ffmpeg_clip_backend.h"
#include "backends/ffmpeg/ffmpeg_sound_file_writer.h"
#include "backends/ffmpeg/ffmpeg_video_encoder_backend.h"
#include "ffmpeg_command.h"
#include "pipe_watchdog.h"
#include "video_read_back.h"
#include "written_pictures.h"

namespace fs = std::filesystem;

namespace {

using video_read_back::findTone;
using video_read_back::ReadBack;
using video_read_back::readBack;
using video_read_back::Tone;
using written_pictures::HEIGHT;
using written_pictures::picture;
using written_pictures::WIDTH;

constexpr int FPS = 25;
constexpr int FRAMES = 25;  // one second
constexpr int64_t LENGTH_US = 1000000;
constexpr double FRAME_S = 1.0 / FPS;

fs::path g_dir;
std::string at(const std::string& name) { return (g_dir / name).string(); }

// One second: a 1 kHz tone of amplitude 0.5 on the left from 0.25 s to
// 0.75 s, a 1.5 kHz one on the right from 0.5 s. Where each starts and ends
// shows the offset and that the channels stay apart.
const std::string LEFT = "0.5*sin(2*PI*1000*t)*between(t\\,0.25\\,0.75)";
const std::string RIGHT = "0.5*sin(2*PI*1500*t)*between(t\\,0.5\\,0.75)";
constexpr double LEFT_START_S = 0.25, RIGHT_START_S = 0.5, TONES_END_S = 0.75;

std::string tones(const std::string& channels, int rate) {
  return "-f lavfi -i \"aevalsrc=" + channels + ":s=" + std::to_string(rate) + ":d=1\" ";
}

void makeSources() {
  ffmpeg(tones(LEFT + "|" + RIGHT, 44100) + "-c:a flac " + at("stereo.flac"));
  // 24 bits: a lossless copy keeps them.
  ffmpeg(tones(LEFT, 48000) + "-c:a flac -sample_fmt s32 " + at("mono24.flac"));
  // Its header reads; its first frame is refused.
  ffmpeg(tones(LEFT, 500) + at("500hz.wav"));
  const auto size = fs::file_size(at("stereo.flac"));
  fs::copy_file(at("stereo.flac"), at("cut.flac"));
  fs::resize_file(at("cut.flac"), size / 2);
  std::vector<char> garbage(20000);
  uint32_t x = 12345;
  for (char& c : garbage) c = static_cast<char>((x = x * 1103515245 + 12345) >> 24);
  std::ofstream(at("garbage.flac"), std::ios::binary).write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  ASSERT_EQ(::mkfifo(at("pipe.flac").c_str(), 0600), 0);
}

std::unique_ptr<platform::VideoEncoder> newEncoder() {
  return platform::ffmpeg::ffmpegVideoEncoderBackend()->createEncoder();
}

// Writes FRAMES pictures with sound into path, as a file or (stream) into a
// descriptor; the encoder's soundProblem() after finishing.
std::string render(const std::string& path, const platform::VideoSound& sound, bool stream = false) {
  auto encoder = newEncoder();
  encoder->setSound(sound);
  std::string error;
  int fd = -1;
  bool opened = false;
  if (stream) {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0);
    opened = encoder->openStream(fd, path, WIDTH, HEIGHT, FPS, error);
  } else {
    opened = encoder->open(path, path, WIDTH, HEIGHT, FPS, error);
  }
  EXPECT_TRUE(opened) << error;
  for (int n = 0; n < FRAMES && opened; ++n) EXPECT_TRUE(encoder->writeFrame(picture(n).data(), error)) << error;
  if (opened) {
    EXPECT_TRUE(encoder->finish(error)) << error;
  }
  if (fd >= 0) ::close(fd);
  return encoder->soundProblem();
}

// The pictures of a lossless file are the very ones written.
void expectPicturesWritten(const std::string& path) {
  auto stream = platform::ffmpeg::ffmpegClipBackend()->openStream(path);
  ASSERT_NE(stream, nullptr);
  auto decoder = stream->openFrameDecoder();
  ASSERT_NE(decoder, nullptr);
  for (uint32_t n = 0; n < FRAMES; ++n) {
    const uint8_t* bitmap = decoder->getFrame(n, nullptr);
    ASSERT_NE(bitmap, nullptr) << n;
    EXPECT_EQ(written_pictures::asRgb(bitmap), picture(static_cast<int>(n))) << n;
  }
}

// The sound as it should come out: from skip samples into source, after
// silence samples of silence, to length samples a channel.
std::vector<float> shifted(const ReadBack& source, int64_t silence, int64_t skip, size_t length) {
  const auto channels = static_cast<int64_t>(source.channels);
  std::vector<float> out(length * static_cast<size_t>(channels), 0.0f);
  for (int64_t i = silence; i < static_cast<int64_t>(length); ++i) {
    const int64_t from = i - silence + skip;
    if (from < 0 || (from + 1) * channels > static_cast<int64_t>(source.samples.size())) continue;
    for (int64_t c = 0; c < channels; ++c)
      out[static_cast<size_t>(i * channels + c)] = source.samples[static_cast<size_t>(from * channels + c)];
  }
  return out;
}

// The first sample (counting every channel's) where two sounds differ, or -1.
long firstDifference(const std::vector<float>& a, const std::vector<float>& b) {
  const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  return ia == a.end() && ib == b.end() ? -1 : static_cast<long>(ia - a.begin());
}

class VideoSoundTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string pattern = (fs::temp_directory_path() / "velvamix-video-sound-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    g_dir = pattern;
    makeSources();
  }
  static void TearDownTestSuite() { fs::remove_all(g_dir); }
};

TEST_F(VideoSoundTest, EachContainerCarriesTheSoundInItsCodecFromTheFirstPictureToTheLast) {
  struct Case {
    const char* out;
    const char* source;
    int64_t offsetUs;
    int64_t lengthUs;
    bool stream;
    AVCodecID codec;
    int rate;
    int channels;
  } const cases[] = {
      // Lossless: the very samples, from 0.1 s into the sound, which runs
      // out before the pictures do: silence to the end.
      {"skip.mkv", "stereo.flac", 100000, LENGTH_US, false, AV_CODEC_ID_FLAC, 44100, 2},
      // Silence first and the sound cut at the end; 24 bits kept.
      {"silence.mkv", "mono24.flac", -200000, LENGTH_US, false, AV_CODEC_ID_FLAC, 48000, 1},
      // Into a pipe or a device, as long as the pictures written.
      {"stream.mkv", "stereo.flac", 40000, 0, true, AV_CODEC_ID_FLAC, 44100, 2},
      // Plain PCM where the container has no place for a codec's priming.
      {"pcm.avi", "mono24.flac", 100000, LENGTH_US, false, AV_CODEC_ID_PCM_S24LE, 48000, 1},
      {"aac.mp4", "stereo.flac", -100000, LENGTH_US, false, AV_CODEC_ID_AAC, 44100, 2},
      {"stream.mp4", "stereo.flac", 100000, LENGTH_US, true, AV_CODEC_ID_AAC, 44100, 2},
      // Opus runs at 48 kHz: resampled.
      {"opus.webm", "stereo.flac", 100000, 0, false, AV_CODEC_ID_OPUS, 48000, 2},
  };
  const ReadBack stereo = readBack(at("stereo.flac"));
  const ReadBack mono24 = readBack(at("mono24.flac"));
  ASSERT_EQ(stereo.samples.size(), 2u * 44100);
  ASSERT_EQ(mono24.samples.size(), 48000u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    const std::string path = at(c.out);
    EXPECT_EQ(render(path, {at(c.source), c.offsetUs, c.lengthUs}, c.stream), "");
    const ReadBack r = readBack(path);
    ASSERT_TRUE(r.opened);
    EXPECT_EQ(r.pictures, FRAMES);
    ASSERT_TRUE(r.hasSound);
    EXPECT_EQ(r.soundCodec, c.codec);
    EXPECT_EQ(r.rate, c.rate);
    ASSERT_EQ(r.channels, c.channels);
    // A lossy codec's priming may come before the first picture.
    const bool lossless = c.codec == AV_CODEC_ID_FLAC || c.codec == AV_CODEC_ID_PCM_S24LE;
    EXPECT_NEAR(r.soundStartS, r.picturesStartS, lossless ? 0.001 : FRAME_S);
    EXPECT_NEAR(r.soundEndS(), r.picturesStartS + FRAMES * FRAME_S, FRAME_S);

    // The tones where the offset puts them from the first picture, each on
    // its own channel.
    const double offsetS = static_cast<double>(c.offsetUs) / 1e6;
    const double fromPictures = r.soundStartS - r.picturesStartS;
    const Tone left = findTone(r.channel(0), r.rate);
    EXPECT_NEAR(left.startS + fromPictures, LEFT_START_S - offsetS, 0.002);
    EXPECT_NEAR(left.endS + fromPictures, TONES_END_S - offsetS, 0.002);
    EXPECT_NEAR(left.level, 0.5, 0.03);
    if (c.channels == 2) {
      const Tone right = findTone(r.channel(1), r.rate);
      EXPECT_NEAR(right.startS + fromPictures, RIGHT_START_S - offsetS, 0.002);
      EXPECT_NEAR(right.endS + fromPictures, TONES_END_S - offsetS, 0.002);
    }

    if (lossless) {
      const ReadBack& source = c.channels == 2 ? stereo : mono24;
      const int64_t shift = c.offsetUs * c.rate / 1000000;
      const size_t length = r.samples.size() / static_cast<size_t>(r.channels);
      EXPECT_EQ(length, static_cast<size_t>(c.rate));
      EXPECT_EQ(firstDifference(r.samples, shifted(source, shift < 0 ? -shift : 0, shift > 0 ? shift : 0, length)), -1);
      expectPicturesWritten(path);
    }
  }
}

TEST_F(VideoSoundTest, AnOffsetBeyondTheSoundGivesSilenceAsLongAsThePictures) {
  const int64_t offsets[] = {2000000, -2000000, INT64_MAX, INT64_MIN};
  for (const int64_t offsetUs : offsets) {
    SCOPED_TRACE(offsetUs);
    const std::string path = at("beyond.mkv");
    EXPECT_EQ(render(path, {at("stereo.flac"), offsetUs, LENGTH_US}), "");
    const ReadBack r = readBack(path);
    EXPECT_EQ(r.pictures, FRAMES);
    ASSERT_TRUE(r.hasSound);
    EXPECT_EQ(r.samples, std::vector<float>(2u * 44100, 0.0f));
  }
}

// A second of the two tones recorded as a take records its sound, in blocks
// of 10 ms; unclosed is a copy taken before the writer closed it, as a
// program that died leaves it (no length stated).
void record(const std::string& path, const std::string& unclosed) {
  constexpr int RATE = 48000, BLOCK = 480;
  auto writer = platform::ffmpeg::ffmpegSoundFileWriterBackend()->createWriter();
  std::string error;
  ASSERT_TRUE(writer->open(path, RATE, 2, error)) << error;
  const auto tone = [](double t, double startS, double hz) {
    return t >= startS && t < TONES_END_S ? static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * hz * t)) : 0.0f;
  };
  std::vector<float> block(2 * BLOCK);
  for (int at = 0; at < RATE; at += BLOCK) {
    for (size_t i = 0; i < BLOCK; ++i) {
      const double t = static_cast<double>(at + static_cast<int>(i)) / RATE;
      block[2 * i] = tone(t, LEFT_START_S, 1000);
      block[2 * i + 1] = tone(t, RIGHT_START_S, 1500);
    }
    ASSERT_TRUE(writer->write(block.data(), BLOCK, error)) << error;
  }
  fs::copy_file(path, unclosed);
  ASSERT_TRUE(writer->close(error)) << error;
}

TEST_F(VideoSoundTest, ARecordingGoesInSampleForSampleAlsoWhenItWasNeverClosed) {
  record(at("recorded.flac"), at("unclosed.flac"));
  for (const char* name : {"recorded.flac", "unclosed.flac"}) {
    SCOPED_TRACE(name);
    const ReadBack source = readBack(at(name));
    ASSERT_EQ(source.rate, 48000);
    ASSERT_GT(source.samples.size(), 2u * 24000);  // half a second at least was flushed
    const std::string path = at(std::string(name) + ".mkv");
    EXPECT_EQ(render(path, {at(name), 100000, LENGTH_US}), "");
    const ReadBack r = readBack(path);
    ASSERT_EQ(r.samples.size(), 2u * 48000);
    EXPECT_EQ(firstDifference(r.samples, shifted(source, 0, 4800, 48000)), -1);
  }
}

TEST_F(VideoSoundTest, ASoundThatCannotBeReadLeavesThePicturesAndSaysWhy) {
  struct Case {
    const char* source;
    const char* problem;  // its start
  } const cases[] = {
      {"missing.flac", "sound left out: no such file"},
      {"garbage.flac", "sound left out: not a sound file"},
      {"pipe.flac", "sound left out: not a regular file: a named pipe"},
      {"500hz.wav", "sound left out: damaged: a sample rate of 500 Hz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const std::string path = at(std::string(c.source) + ".mkv");
    std::string problem;
    EXPECT_TRUE(finishesPromptly([&] { problem = render(path, {at(c.source), 0, LENGTH_US}); }, {at("pipe.flac")}));
    EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << problem;
    const ReadBack r = readBack(path);
    EXPECT_EQ(r.pictures, FRAMES);
    EXPECT_FALSE(r.hasSound);
    expectPicturesWritten(path);
  }
}

TEST_F(VideoSoundTest, ASoundThatBreaksOffGoesOnInSilenceAndSaysWhere) {
  const std::string path = at("cut.mkv");
  const std::string problem = render(path, {at("cut.flac"), 0, LENGTH_US});
  const ReadBack cut = readBack(at("cut.flac"));  // what of it decodes
  ASSERT_GT(cut.samples.size(), 0u);
  const double breakS = static_cast<double>(cut.samples.size()) / 2 / 44100;
  ASSERT_LT(breakS, 0.9);
  EXPECT_EQ(problem.rfind("sound left out from ", 0), 0u) << problem;
  EXPECT_NE(problem.find(": damaged: the sound breaks off at "), std::string::npos) << problem;
  EXPECT_NEAR(std::stod(problem.substr(std::string("sound left out from ").size())), breakS, 0.001) << problem;

  const ReadBack r = readBack(path);
  EXPECT_EQ(r.pictures, FRAMES);
  ASSERT_TRUE(r.hasSound);
  ASSERT_EQ(r.samples.size(), 2u * 44100);
  EXPECT_EQ(firstDifference(r.samples, shifted(cut, 0, 0, 44100)), -1);
  expectPicturesWritten(path);
}

}  // namespace
