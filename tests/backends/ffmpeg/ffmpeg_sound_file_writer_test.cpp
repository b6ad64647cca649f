// Sound recorded into FLAC files as it arrives, read back with libavformat
// (every channel, exactly) and with the program's own sound decoder.
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backends/ffmpeg/ffmpeg_audio_file_decoder.h"
#include "backends/ffmpeg/ffmpeg_sound_file_writer.h"
#include "pipe_watchdog.h"

namespace fs = std::filesystem;
using platform::ffmpeg::FfmpegSoundFileWriter;

namespace {

// A power of two, and a float holds 24 significant bits, so a 24-bit whole number times STEP is
// exact. That lets the tests compare samples for equality, with no tolerance.
constexpr float STEP = 1.0f / 8388608.0f;  // one step of 24 bits

// A folder of its own for each test, removed with everything in it.
class Folder {
 public:
  // mkdtemp writes the unique ending into name itself, so name has to be a writable array. If it
  // fails, path_ stays empty, which the destructor takes to mean there is nothing to remove.
  Folder() {
    char name[] = "/tmp/velvamix-sound-XXXXXX";
    if (mkdtemp(name)) path_ = name;
  }
  ~Folder() {
    // With an error_code remove_all reports trouble instead of throwing; an exception leaving a
    // destructor would end the program.
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  // A copy would remove the folder on its own destruction while the first object still uses it.
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  // An empty name gives the folder's own path with a slash at the end; one of the refused cases
  // below relies on that.
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// What a file decodes to: interleaved samples, exactly as stored.
struct Decoded {
  std::string error;  // empty when the file read to its end
  int rate = 0;
  int channels = 0;
  int64_t declaredFrames = 0;  // the length the file states, 0 when it states none
  std::vector<float> samples;
  // channels stays 0 when the file could not be opened, and the count is then 0 instead of a
  // division by zero.
  size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// Trouble goes into error and not into a gtest assertion, because the child process of the full
// disk tests calls this too and reports through its exit code.
Decoded decodeFlac(const std::string& path) {
  Decoded d;
  AVFormatContext* format = nullptr;
  // On failure avformat_open_input frees the context itself, so this early return has nothing to
  // release.
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
    d.error = "cannot open";
    return d;
  }
  avformat_find_stream_info(format, nullptr);
  const AVStream* stream = format->streams[0];
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  AVCodecContext* decoder = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(decoder, stream->codecpar);
  avcodec_open2(decoder, codec, nullptr);
  d.rate = decoder->sample_rate;
  d.channels = decoder->ch_layout.nb_channels;
  // The duration counts in the stream's time base; the rescaling turns it into frames, that is
  // units of 1/rate seconds.
  if (stream->duration != AV_NOPTS_VALUE)
    d.declaredFrames = av_rescale_q(stream->duration, stream->time_base, {1, d.rate});
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  // A packet may yield no frame or several, so this asks until the decoder has nothing more to
  // give.
  auto drain = [&] {
    while (avcodec_receive_frame(decoder, frame) == 0) {
      const bool planar = av_sample_fmt_is_planar(static_cast<AVSampleFormat>(frame->format));
      // FFmpeg has no packed 24-bit sample format: its FLAC decoder gives such sound as 32-bit
      // integers with the value in the upper bits. A 16-bit file would come out in another format
      // and be reported here.
      if (frame->format != AV_SAMPLE_FMT_S32 && frame->format != AV_SAMPLE_FMT_S32P) d.error = "not 24 bits";
      for (int i = 0; i < frame->nb_samples; ++i)
        for (int c = 0; c < d.channels; ++c) {
          // Planar frames keep one plane per channel, indexed by i alone. Interleaved ones keep
          // everything in plane 0, where frame 5 of the right channel in stereo is at 5 * 2 + 1 =
          // 11.
          const auto* plane = reinterpret_cast<const int32_t*>(frame->extended_data[planar ? c : 0]);
          // A 24-bit value v arrives as v * 256, and v * 256 / 2147483648 equals v * STEP. The low
          // 8 bits are zero, so the cast to float loses nothing.
          d.samples.push_back(static_cast<float>(plane[planar ? i : i * d.channels + c]) / 2147483648.0f);
        }
    }
  };
  int read = 0;
  while ((read = av_read_frame(format, packet)) >= 0) {
    if (avcodec_send_packet(decoder, packet) < 0) d.error = "a packet does not decode";
    av_packet_unref(packet);
    drain();
  }
  // The loop ends on any negative result; only AVERROR_EOF means the whole file was read.
  if (read != AVERROR_EOF) d.error = "reading breaks off";
  // A null packet tells the decoder that the input is over, so that the drain after it gets the
  // frames still held back.
  avcodec_send_packet(decoder, nullptr);
  drain();
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&decoder);
  avformat_close_input(&format);
  return d;
}

// Distinct samples on the 24-bit grid: a slow ramp on the left, its mirror
// on the right, so that lost, doubled or swapped samples show.
std::vector<float> ramp(size_t frames, int channels) {
  std::vector<float> samples;
  for (size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) {
      // Runs from -32768 to 32767 in strides of 64 steps, so from -0.25 to just under 0.25. The
      // halved mirror moves in strides of 32 steps and so stays on the grid too. The pattern
      // repeats after 65536 frames, which is longer than the 62400 frames of the longest round
      // trip.
      const float v = static_cast<float>(static_cast<int>(i % 65536) - 32768) * 64.0f * STEP;
      samples.push_back(c == 0 ? v : -v * 0.5f);
    }
  return samples;
}

// Writes samples in blocks of uneven sizes, as a capture's arrive.
bool writeInBlocks(FfmpegSoundFileWriter& writer, const std::vector<float>& samples, int channels,
                   std::string& error) {
  const size_t frames = samples.size() / static_cast<size_t>(channels);
  // The 0 checks that an empty block is accepted and changes nothing. One cycle is 15646 frames,
  // so 62400 frames take three cycles and part of a fourth, whose 10000 is cut to the 9816 that
  // are left.
  static constexpr size_t SIZES[] = {512, 1, 0, 4800, 333, 10000};
  size_t at = 0;
  for (size_t n = 0; at < frames; ++n) {
    const size_t count = std::min(SIZES[n % std::size(SIZES)], frames - at);
    if (!writer.write(samples.data() + at * static_cast<size_t>(channels), count, error)) return false;
    at += count;
  }
  return true;
}

struct RoundTrip {
  int rate;
  int channels;
  double seconds;
};

class SoundFileRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(SoundFileRoundTrip, TheSamplesComeBackExactlyWithTheFilesLength) {
  const RoundTrip& c = GetParam();
  Folder folder;
  const std::string path = folder / "take.flac";
  const auto frames = static_cast<size_t>(c.seconds * c.rate);
  const std::vector<float> sent = ramp(frames, c.channels);

  FfmpegSoundFileWriter writer;
  std::string error;
  ASSERT_TRUE(writer.open(path, c.rate, c.channels, error)) << error;
  ASSERT_TRUE(writeInBlocks(writer, sent, c.channels, error)) << error;
  // Closing has to come before the decoding: the stated length checked below is not in the file
  // while it is open, as the test of the cut file shows.
  ASSERT_TRUE(writer.close(error)) << error;
  EXPECT_EQ(writer.framesInFile(), static_cast<int64_t>(frames));

  const Decoded d = decodeFlac(path);
  EXPECT_EQ(d.error, "");
  EXPECT_EQ(d.rate, c.rate);
  EXPECT_EQ(d.channels, c.channels);
  EXPECT_EQ(d.declaredFrames, static_cast<int64_t>(frames));
  // The sizes must agree before the loop indexes both vectors. ASSERT inside the loop then stops
  // at the first wrong sample instead of printing thousands.
  ASSERT_EQ(d.samples.size(), sent.size());
  for (size_t i = 0; i < sent.size(); ++i) ASSERT_EQ(d.samples[i], sent[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Shapes, SoundFileRoundTrip,
                         ::testing::Values(RoundTrip{48000, 2, 1.3}, RoundTrip{44100, 1, 0.7},
                                           // Shorter than one frame of the encoder, and
                                           // a take without sound: a whole, empty file.
                                           RoundTrip{48000, 2, 0.01}, RoundTrip{8000, 1, 0.0}));

TEST(SoundFileWriter, SamplesOffTheGridAreRoundedAndBeyondFullScaleClipped) {
  Folder folder;
  const std::string path = folder / "levels.flac";
  const std::vector<float> sent = {0.5f,          1.0f, 1.5f,        -1.0f,       -3.0f,
                                   std::nanf(""), 0.1f, STEP * 0.4f, STEP * 0.6f, -STEP * 0.6f};
  // 0.1 is 838860.8 steps.
  const std::vector<float> stored = {0.5f, 1.0f - STEP, 1.0f - STEP, -1.0f, -1.0f,
                                     0.0f, 838861 * STEP, 0.0f,      STEP,  -STEP};
  FfmpegSoundFileWriter writer;
  std::string error;
  ASSERT_TRUE(writer.open(path, 48000, 1, error)) << error;
  ASSERT_TRUE(writer.write(sent.data(), sent.size(), error)) << error;
  ASSERT_TRUE(writer.close(error)) << error;
  const std::vector<float> got = decodeFlac(path).samples;
  ASSERT_EQ(got.size(), stored.size());
  // Divided by STEP, so that a failure prints whole steps and not tiny fractions.
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i] / STEP, stored[i] / STEP) << i;
}

// The file as a reader finds it after each block written: copied while the
// writer has it open, as if the program had died there.
TEST(SoundFileWriter, AFileCutWhileOpenReadsToWhereItWasLastFlushed) {
  constexpr int RATE = 48000;
  constexpr int CHANNELS = 2;
  constexpr size_t BLOCK = 480;  // 10 ms
  Folder folder;
  const std::string path = folder / "take.flac";
  // 120000 frames, exactly 250 blocks. The length has to stay a multiple of BLOCK, since the loop
  // passes a full block each time and would otherwise read past the end of sent.
  const std::vector<float> sent = ramp(static_cast<size_t>(RATE) * 5 / 2, CHANNELS);

  FfmpegSoundFileWriter writer;
  std::string error;
  ASSERT_TRUE(writer.open(path, RATE, CHANNELS, error)) << error;
  int copies = 0;
  for (size_t at = 0; at < sent.size() / CHANNELS; at += BLOCK) {
    ASSERT_TRUE(writer.write(sent.data() + at * CHANNELS, BLOCK, error)) << error;
    const auto written = static_cast<int64_t>(at + BLOCK);
    const int64_t inFile = writer.framesInFile();
    // At most a second of the sound is not yet in the file.
    ASSERT_GE(inFile, written - RATE) << written;
    ASSERT_LE(inFile, written);
    // 37 blocks are 370 ms, which drifts against a flush once a second. Blocks 0, 37, 74 and so on
    // up to 222 make seven copies, so the check for at least 5 after the loop proves that copies
    // were really examined.
    if (at % (BLOCK * 37) != 0) continue;  // a copy now and then, at every phase of the flushes
    const std::string copy = folder / ("copy" + std::to_string(copies++) + ".flac");
    fs::copy_file(path, copy);
    const Decoded d = decodeFlac(copy);
    EXPECT_EQ(d.error, "") << written;
    EXPECT_EQ(d.declaredFrames, 0) << written;
    // framesInFile is a lower bound for an open file: the copy may hold more than it promised, but
    // not more than was written.
    ASSERT_GE(static_cast<int64_t>(d.frames()), inFile) << written;
    ASSERT_LE(d.samples.size(), static_cast<size_t>(written) * CHANNELS);
    EXPECT_TRUE(std::equal(d.samples.begin(), d.samples.end(), sent.begin())) << written;
    // The program's own reader takes a file that states no length as whole.
    if (d.frames() == 0) continue;
    // Decoding at the file's own rate keeps the number of frames, so the mono count must match
    // what decodeFlac found.
    std::string decodeError;
    size_t mono = 0;
    EXPECT_TRUE(platform::ffmpeg::ffmpegAudioFileDecoder()->decode(
        copy, RATE, [&](const float*, size_t count) { return (mono += count) > 0; }, decodeError))
        << decodeError;
    EXPECT_EQ(mono, d.frames());
  }
  EXPECT_GE(copies, 5);
  ASSERT_TRUE(writer.close(error)) << error;
}

// In a program of its own, whose files may grow no larger than limit bytes
// (what a full disk does to a write, without needing one): writes noise,
// which does not compress, until the file stops. Exits 0 when each step
// went as it should, else says what did not.
[[noreturn]] void writeUntilTheFileIsFull(const std::string& path, rlim_t limit) {
  // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it leaves the
  // write to fail with EFBIG, the "File too large" the tests look for.
  signal(SIGXFSZ, SIG_IGN);
  const rlimit small{limit, limit};
  setrlimit(RLIMIT_FSIZE, &small);
  auto fail = [](const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::exit(1);
  };
  FfmpegSoundFileWriter writer;
  std::string error;
  // Failing to open is a proper ending here, provided no file stays behind. The prefix "open:" or
  // "write:" tells the calling test which ending it got.
  if (!writer.open(path, 48000, 2, error)) {
    if (fs::exists(path)) fail("a file was left behind: " + error);
    std::fprintf(stderr, "open: %s\n", error.c_str());
    std::exit(0);
  }
  std::vector<float> noise(960);
  uint32_t x = 1;
  bool stopped = false;
  // 2000 blocks are 20 seconds of noise, several megabytes, far beyond the limits used; the bound
  // only keeps a writer that reports no failure from looping forever.
  for (int block = 0; block < 2000 && !stopped; ++block) {
    // x wraps at 32 bits. Taken as signed and shifted right by 8 it is a whole number from
    // -8388608 to 8388607, so times STEP it is on the grid and within full scale.
    for (float& v : noise) v = static_cast<float>(static_cast<int32_t>(x = x * 1664525 + 1013904223) >> 8) * STEP;
    stopped = !writer.write(noise.data(), noise.size() / 2, error);
  }
  if (!stopped) fail("the file never stopped");
  const std::string first = error;
  std::string again;
  // The first failure is final: later writes and close must fail as well and give the same reason,
  // not a new one.
  if (writer.write(noise.data(), 1, again) || again != first) fail("a write after the stop: [" + again + "]");
  std::string closing;
  if (writer.close(closing) || closing != first) fail("close after the stop: [" + closing + "]");
  const Decoded d = decodeFlac(path);
  if (!d.error.empty()) fail("the file does not read: " + d.error);
  // After the stop framesInFile must be exact, with no frame lost or left half written.
  if (static_cast<int64_t>(d.frames()) != writer.framesInFile() || d.frames() == 0)
    fail("the file holds " + std::to_string(d.frames()) + " frames, said " + std::to_string(writer.framesInFile()));
  std::fprintf(stderr, "write: %s\n", first.c_str());
  std::exit(0);
}

// EXPECT_EXIT runs the call in a child process, so the size limit and the ignored signal do not
// touch the other tests. The child leaves through std::exit, which does not destroy folder, so the
// file is still there to be measured.
TEST(SoundFileWriterOnAFullDisk, AFailingWriteEndsTheFileAtItsLastWholePacketWithTheReason) {
  Folder folder;
  const std::string path = folder / "full.flac";
  constexpr rlim_t LIMIT = 200 * 1024;
  EXPECT_EXIT(writeUntilTheFileIsFull(path, LIMIT), ::testing::ExitedWithCode(0),
              "write: cannot write the file: File too large");
  ASSERT_TRUE(fs::exists(path));
  EXPECT_LE(fs::file_size(path), LIMIT);
  // Shows that the writer got well into the sound and did not stop just after the header.
  EXPECT_GT(fs::file_size(path), LIMIT / 2);
}

TEST(SoundFileWriterOnAFullDisk, AHeaderThatCannotBeWrittenLeavesNoFile) {
  Folder folder;
  const std::string path = folder / "full.flac";
  EXPECT_EXIT(writeUntilTheFileIsFull(path, 100), ::testing::ExitedWithCode(0),
              "open: cannot write the file: File too large");
  EXPECT_FALSE(fs::exists(path));
}

TEST(SoundFileWriter, NeverReplacesWhatIsThereAndRefusesShapesItCannotWrite) {
  Folder folder;
  const std::string file = folder / "take.flac";
  const std::string link = folder / "link.flac";
  const std::string pipe = folder / "pipe.flac";
  { std::ofstream(file) << "the take before"; }
  // The link points at nothing. A check that follows links would see no file there and create the
  // target through it.
  ASSERT_EQ(::symlink((folder / "nowhere.flac").c_str(), link.c_str()), 0);
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

  struct Case {
    std::string path;
    int rate;
    int channels;
    std::string error;
  };
  const std::vector<Case> cases = {
      {file, 48000, 2, "a file of that name exists already"},
      {link, 48000, 2, "a file of that name exists already"},
      {pipe, 48000, 2, "a file of that name exists already"},
      {folder / "", 48000, 2, "cannot create the file: Is a directory"},
      {folder / "no/such/folder.flac", 48000, 2, "cannot create the file: No such file or directory"},
      {folder / "new.flac", 48000, 3, "unusable channel count 3"},
      {folder / "new.flac", 48000, 0, "unusable channel count 0"},
      {folder / "new.flac", 0, 1, "unusable sample rate 0"},
      {folder / "new.flac", 1000000, 1, "unusable sample rate 1000000"},
  };
  for (const Case& c : cases) {
    FfmpegSoundFileWriter writer;
    std::string error;
    // Starts as true so that a call that does not finish also fails the check below.
    bool opened = true;
    EXPECT_TRUE(finishesPromptly([&] { opened = writer.open(c.path, c.rate, c.channels, error); }, {pipe})) << c.path;
    EXPECT_FALSE(opened) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
    // A failed open leaves the writer closed, and then even an empty write is refused. This
    // overwrites error, so the reason for the failed open is compared first.
    EXPECT_FALSE(writer.write(nullptr, 0, error));
    EXPECT_EQ(error, "the sound file is not open");
  }
  std::ifstream kept(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the take before");
  EXPECT_FALSE(fs::exists(folder / "nowhere.flac"));
  EXPECT_FALSE(fs::exists(folder / "new.flac"));
}

// A writer serves one file: after close it also refuses to open another, and creates nothing at
// that path.
TEST(SoundFileWriter, AClosedWriterTakesNoMore) {
  Folder folder;
  FfmpegSoundFileWriter writer;
  std::string error;
  ASSERT_TRUE(writer.open(folder / "take.flac", 48000, 1, error)) << error;
  ASSERT_TRUE(writer.close(error)) << error;
  const float sample = 0.5f;
  EXPECT_FALSE(writer.write(&sample, 1, error));
  EXPECT_EQ(error, "the sound file is not open");
  EXPECT_FALSE(writer.close(error));
  EXPECT_FALSE(writer.open(folder / "other.flac", 48000, 1, error));
  EXPECT_FALSE(fs::exists(folder / "other.flac"));
}

}  // namespace
