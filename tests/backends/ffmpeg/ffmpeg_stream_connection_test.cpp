// Live streams to a relay on 127.0.0.1: nginx with its RTMP module and an
// SRT receiver, both started by the tests; what arrived is read back with
// the ffmpeg and ffprobe commands.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "backends/ffmpeg/ffmpeg_stream_connection.h"
#include "support/child_process.h"
#include "support/nginx_relay.h"

namespace {

using platform::StreamConnection;
using platform::StreamFailure;
using platform::StreamFormat;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Goes into the addresses as the stream's key; the tests then search the error texts for it,
// because it must not show there.
const std::string KEY = "s3cr3t-key";
// The longest a test waits for another process. The waits end as soon as their condition holds, so
// only a failing test spends all of it.
constexpr auto WAIT_LIMIT = 15s;
// A call that gives up at its deadline returns within this much more.
constexpr auto DEADLINE_SLACK = 1500ms;

struct Colour {
  uint8_t r, g, b;
};
// The three parts lie much further apart than the tolerance of near(), so swapped colour channels
// would be noticed.
constexpr Colour HELD{200, 40, 90};

// The picture is 320 by 240, 230400 bytes of RGB, whatever size the stream is to have. formatFor
// keeps the same 4:3 shape for its sizes.
std::vector<uint8_t> solid(Colour c) {
  std::vector<uint8_t> rgb(320 * 240 * 3);
  for (size_t i = 0; i < rgb.size(); i += 3) {
    rgb[i] = c.r;
    rgb[i + 1] = c.g;
    rgb[i + 2] = c.b;
  }
  return rgb;
}

template <typename Condition>
bool waitUntil(Condition condition, Clock::duration limit = WAIT_LIMIT) {
  // The condition is tested before the clock, so it gets at least one try even with a limit of
  // zero.
  const auto until = Clock::now() + limit;
  while (!condition()) {
    if (Clock::now() >= until) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// A file that cannot be opened reads as an empty string, so callers see a missing file as missing
// content. Reading to the end also suits /proc files, whose stated size is 0.
std::string readText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs a command to its end; its output (both streams) comes back.
std::string run(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder) {
  // The exit status is not passed on. A command that fails shows in its text: probe then finds no
  // streams and videoKbps gives 0.
  support::ChildProcess child;
  const std::string log = folder + "/command.out";
  if (!child.start(program, arguments, log)) return "";
  child.waitFor(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::seconds(30)));
  return readText(log);
}

// What ffprobe says of a recorded stream: one map of key=value per stream,
// by codec type.
std::map<std::string, std::map<std::string, std::string>> probe(const std::string& path, const std::string& folder) {
  const std::string text =
      run(VELVAMIX_FFPROBE_PATH,
          {"-v", "error", "-show_entries",
           "stream=codec_type,codec_name,width,height,r_frame_rate,sample_rate,channels,start_time", "-of",
           "compact=p=0", path},
          folder);
  std::map<std::string, std::map<std::string, std::string>> streams;
  std::istringstream lines(text);
  // A line looks like codec_type=video|width=640|height=480 and is split at the bars, then at the
  // first equals sign of each part.
  for (std::string line; std::getline(lines, line);) {
    std::map<std::string, std::string> fields;
    std::istringstream parts(line);
    for (std::string part; std::getline(parts, part, '|');)
      if (const size_t eq = part.find('='); eq != std::string::npos) fields[part.substr(0, eq)] = part.substr(eq + 1);
    // Messages that land in the same output have no codec_type and are dropped. Of two streams of
    // one type the later would replace the earlier.
    if (fields.count("codec_type")) streams[fields["codec_type"]] = fields;
  }
  return streams;
}

// The middle pixel of the first picture decoded from a recorded stream.
bool firstPictureCentre(const std::string& path, const std::string& folder, int width, int height, Colour& centre) {
  const std::string out = folder + "/picture.rgb";
  run(VELVAMIX_FFMPEG_PATH,
      {"-nostdin", "-v", "error", "-y", "-i", path, "-map", "0:v:0", "-frames:v", "1", "-f", "rawvideo", "-pix_fmt",
       "rgb24", out},
      folder);
  const std::string rgb = readText(out);
  // Catches a missing or incomplete picture before the index below is used. At 640 by 480 that
  // index is (240 * 640 + 320) * 3 = 461760.
  if (rgb.size() != static_cast<size_t>(width) * height * 3) return false;
  const size_t at = (static_cast<size_t>(height / 2) * width + width / 2) * 3;
  // char may be signed, so a value such as 200 has to be cast back to unsigned.
  centre = {static_cast<uint8_t>(rgb[at]), static_cast<uint8_t>(rgb[at + 1]), static_cast<uint8_t>(rgb[at + 2])};
  return true;
}

// A 440 Hz tone, frames of it from sample start.
std::vector<int16_t> tone(int rate, int channels, size_t frames, int64_t start) {
  std::vector<int16_t> samples(frames * static_cast<size_t>(channels));
  for (size_t i = 0; i < frames; ++i) {
    // The time comes from the sample's place in the whole stream, not in this block, so the wave
    // runs on without a jump from one block to the next.
    const double t = static_cast<double>(start + static_cast<int64_t>(i)) / rate;
    const auto v = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * t));
    for (int c = 0; c < channels; ++c) samples[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = v;
  }
  return samples;
}

// Writes seconds of the held colour (and the tone, when the format has
// sound) at the pace of a performance; stops at the first failure.
StreamFailure streamFor(StreamConnection& connection, const StreamFormat& format, double seconds, std::string& error) {
  const std::vector<uint8_t> picture = solid(HELD);
  const auto start = Clock::now();
  const int pictures = static_cast<int>(seconds * format.framesPerSecond);
  int64_t soundFrames = 0;
  for (int i = 0; i < pictures; ++i) {
    // Worked out from the picture's number and not added up, so rounding does not gather: at 30
    // fps the times are 0, 33333, 66666 and 100000.
    const int64_t ptsUs = static_cast<int64_t>(i) * 1000000 / format.framesPerSecond;
    // Waits for a moment counted from the start, so a slow write shortens the next wait and does
    // not delay the whole stream.
    std::this_thread::sleep_until(start + std::chrono::microseconds(ptsUs));
    StreamFailure failure = connection.writePicture(picture.data(), ptsUs, error);
    if (failure != StreamFailure::None) return failure;
    if (format.soundRate > 0) {
      // The total of sound due by the end of this picture; the block is the difference to what was
      // sent before. At 44100 Hz and 30 fps that is 1470 frames a picture, and for rates that do
      // not divide evenly the remainder is made up in later blocks.
      const int64_t until = (static_cast<int64_t>(i) + 1) * format.soundRate / format.framesPerSecond;
      const std::vector<int16_t> block =
          tone(format.soundRate, format.soundChannels, static_cast<size_t>(until - soundFrames), soundFrames);
      failure = connection.writeSound(block.data(), static_cast<size_t>(until - soundFrames),
                                      soundFrames * 1000000 / format.soundRate, error);
      if (failure != StreamFailure::None) return failure;
      soundFrames = until;
    }
  }
  return StreamFailure::None;
}

// The video's bit rate in a recording, from its packets.
double videoKbps(const std::string& path, const std::string& folder) {
  std::istringstream lines(
      run(VELVAMIX_FFPROBE_PATH,
          {"-v", "error", "-select_streams", "v:0", "-show_entries", "packet=pts_time,size", "-of", "csv=p=0", path},
          folder));
  // A negative first means that no packet has been seen yet.
  double first = -1, last = 0, bytes = 0;
  int packets = 0;
  for (std::string line; std::getline(lines, line);) {
    double pts = 0, size = 0;
    if (std::sscanf(line.c_str(), "%lf,%lf", &pts, &size) != 2) continue;
    if (first < 0) first = pts;
    last = pts;
    bytes += size;
    ++packets;
  }
  // One packet has no gap to measure. With 90 packets at 30 fps the times span only 89 gaps, 2.967
  // s; multiplied by 90/89 that is the true 3 s, and 225000 bytes then make 600 kbit/s.
  if (packets < 2) return 0;
  // Each packet lasts as long as the mean gap between them.
  return bytes * 8 / 1000 / ((last - first) * packets / (packets - 1));
}

bool near(Colour got, Colour want) {
  // Room for what the conversion to YUV and back and the lossy encoding change in a flat colour.
  constexpr int TOLERANCE = 8;
  return std::abs(got.r - want.r) <= TOLERANCE && std::abs(got.g - want.g) <= TOLERANCE &&
         std::abs(got.b - want.b) <= TOLERANCE;
}

std::string describe(Colour c) { return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b); }

// Checks a recording of a stream of format: H.264 at its size and rate, the
// bit rate asked for, AAC when it had sound, the held colour decoded.
void expectRecording(const std::string& path, const std::string& folder, const StreamFormat& format) {
  // An ASSERT here leaves only this function, not the calling test. command.out still holds what
  // ffprobe printed when the first check fails, since probe was the last command run. The bit rate
  // may be off by a quarter: for 600 kbit/s, 450 to 750 pass.
  auto streams = probe(path, folder);
  ASSERT_TRUE(streams.count("video")) << readText(folder + "/command.out");
  auto& video = streams["video"];
  // Looking up a field that ffprobe did not print gives an empty string, so it fails as a
  // mismatch.
  EXPECT_EQ(video["codec_name"], "h264");
  EXPECT_EQ(video["width"], std::to_string(format.width));
  EXPECT_EQ(video["height"], std::to_string(format.height));
  EXPECT_EQ(video["r_frame_rate"], std::to_string(format.framesPerSecond) + "/1");
  if (format.soundRate > 0) {
    ASSERT_TRUE(streams.count("audio"));
    auto& audio = streams["audio"];
    EXPECT_EQ(audio["codec_name"], "aac");
    EXPECT_EQ(audio["sample_rate"], std::to_string(format.soundRate));
    EXPECT_EQ(audio["channels"], std::to_string(format.soundChannels));
    // In step: the two start together (AAC's priming is a frame, 21 ms).
    EXPECT_NEAR(std::stod(audio["start_time"]), std::stod(video["start_time"]), 0.05);
  } else {
    EXPECT_FALSE(streams.count("audio"));
  }
  // Constant bit rate: even a picture that never changes fills its share.
  EXPECT_NEAR(videoKbps(path, folder), format.videoKbps, format.videoKbps * 0.25);
  Colour centre{};
  ASSERT_TRUE(firstPictureCentre(path, folder, format.width, format.height, centre));
  EXPECT_TRUE(near(centre, HELD)) << describe(centre);
}

// A soundRate of 0 stands for a stream without sound: streamFor then writes none, and
// expectRecording demands that there is no audio stream.
StreamFormat formatFor(const std::string& url, int width, int fps, int soundRate, int channels) {
  StreamFormat format;
  format.url = url;
  format.width = width;
  format.height = width * 3 / 4;
  format.framesPerSecond = fps;
  format.videoKbps = 600;
  format.soundRate = soundRate;
  format.soundChannels = channels;
  return format;
}

// A second longer than the recording, so the recorder reaches its own end while pictures still
// arrive and writes a finished file.
constexpr double STREAM_SECONDS = 4.0;
constexpr double RECORDED_SECONDS = 3.0;

class RelayTest : public testing::Test {
 protected:
  // A skip or a fatal failure in SetUp keeps the test's body from running, so the tests can count
  // on a running relay.
  void SetUp() override {
    const std::string missing = support::NginxRelay::unavailable();
    if (!missing.empty()) GTEST_SKIP() << "no RTMP relay to stream to: " << missing;
    std::string why;
    ASSERT_TRUE(relay_.start(why)) << why;
  }

  // gtest builds a new fixture for each test, so a relay that one test stops or pauses is not the
  // one the next test uses.
  support::NginxRelay relay_;
  platform::StreamConnector& connector_ = *platform::ffmpeg::ffmpegStreamConnector();
};

struct RtmpCase {
  int width;
  int fps;
  int soundRate;
  int channels;
};

// gtest finds this by its name and prints the case in words where it would otherwise show raw
// bytes.
void PrintTo(const RtmpCase& c, std::ostream* out) {
  *out << c.width << " at " << c.fps << " fps, sound " << c.soundRate << " Hz x" << c.channels;
}

class RtmpStreamTest : public RelayTest, public testing::WithParamInterface<RtmpCase> {};

// A recorder plays the stream from the relay before it starts, so it gets
// the stream from its first picture.
TEST_P(RtmpStreamTest, theRelayPassesOnH264AtTheSizeAndRateWithAacWhenThereIsSound) {
  const RtmpCase c = GetParam();
  const StreamFormat format = formatFor(relay_.url(KEY), c.width, c.fps, c.soundRate, c.channels);
  const std::string recording = relay_.folder() + "/got.flv";
  support::ChildProcess recorder;
  // The streams are copied and not encoded again, so the checks see what the connection sent. The
  // two long numbers are microseconds: 15 s without data ends the recorder, and it may study the
  // stream for up to 2 s.
  ASSERT_TRUE(
      recorder.start(VELVAMIX_FFMPEG_PATH,
                     {"-nostdin", "-v", "error", "-y", "-rw_timeout", "15000000", "-analyzeduration", "2000000", "-i",
                      relay_.url(KEY), "-c", "copy", "-t", std::to_string(RECORDED_SECONDS), "-f", "flv", recording},
                     relay_.folder() + "/recorder.out"));
  // Connecting before the relay knows of its player would lose the first pictures.
  ASSERT_TRUE(waitUntil([&] { return relay_.playing(KEY); })) << "the recorder never asked the relay";

  StreamFailure failure = StreamFailure::None;
  std::string error;
  auto connection = connector_.connect(format, failure, error);
  ASSERT_TRUE(connection) << error;
  EXPECT_EQ(streamFor(*connection, format, STREAM_SECONDS, error), StreamFailure::None) << error;
  connection->finish();
  // 600 * 1000 / 8 * 3 = 225000 bytes, three seconds' worth out of a stream of four, which leaves
  // room for a rate somewhat below the one asked for.
  EXPECT_GT(connection->bytesSent(), static_cast<uint64_t>(format.videoKbps) * 1000 / 8 * 3);
  ASSERT_TRUE(recorder.waitFor(std::chrono::duration_cast<std::chrono::milliseconds>(WAIT_LIMIT)))
      << readText(relay_.folder() + "/recorder.out") << "\n"
      << readText(relay_.folder() + "/error.log");
  expectRecording(recording, relay_.folder(), format);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RtmpStreamTest,
                         testing::Values(RtmpCase{320, 25, 0, 0}, RtmpCase{640, 30, 48000, 2},
                                         RtmpCase{1280, 30, 44100, 1}),
                         [](const testing::TestParamInfo<RtmpCase>& info) {
                           // gtest allows only letters, digits and underscores in these names, as
                           // in 640_30fps_sound.
                           return std::to_string(info.param.width) + "_" + std::to_string(info.param.fps) + "fps_" +
                                  (info.param.soundRate ? "sound" : "silent");
                         });

// Whether something listens on UDP port of 127.0.0.1 (/proc/net/udp).
bool udpListening(int port) {
  char wanted[32];
  std::snprintf(wanted, sizeof wanted, "0100007F:%04X", port);
  return readText("/proc/net/udp").find(wanted) != std::string::npos;
}

TEST(SrtStreamTest, anSrtListenerGetsTheSameInMpegTs) {
  char folder[] = "/tmp/velvamix-srt-XXXXXX";
  ASSERT_TRUE(mkdtemp(folder));
  const std::string dir = folder;
  const int port = support::freePort(true);
  const std::string recording = dir + "/got.ts";
  support::ChildProcess receiver;
  ASSERT_TRUE(receiver.start(
      VELVAMIX_FFMPEG_PATH,
      {"-nostdin", "-v", "error", "-y", "-i", "srt://127.0.0.1:" + std::to_string(port) + "?mode=listener", "-c",
       "copy", "-t", std::to_string(RECORDED_SECONDS), "-f", "mpegts", recording},
      dir + "/receiver.out"));
  // SRT runs over UDP, so a bound UDP port shows that the receiver is ready. The wait also ends
  // when the receiver quits, as an ffmpeg without SRT does, and then the test is skipped and not
  // failed.
  if (!waitUntil([&] { return udpListening(port) || !receiver.running(); }) || !receiver.running())
    GTEST_SKIP() << "the ffmpeg command cannot listen for SRT: " << readText(dir + "/receiver.out");

  const StreamFormat format = formatFor("srt://127.0.0.1:" + std::to_string(port), 640, 30, 48000, 2);
  StreamFailure failure = StreamFailure::None;
  std::string error;
  auto connection = platform::ffmpeg::ffmpegStreamConnector()->connect(format, failure, error);
  ASSERT_TRUE(connection) << error;
  EXPECT_EQ(streamFor(*connection, format, STREAM_SECONDS, error), StreamFailure::None) << error;
  connection->finish();
  // The recording is read only once the receiver has exited and its file is complete.
  ASSERT_TRUE(receiver.waitFor(std::chrono::duration_cast<std::chrono::milliseconds>(WAIT_LIMIT)));
  expectRecording(recording, dir, format);
  std::filesystem::remove_all(dir);
}

// The relay stopped mid-stream: writes fail as Transient at once or by
// their deadline, never hang; the relay back, a new connect works.
TEST_F(RelayTest, aRelayThatGoesAwayFailsTheWritesAsTransientAndANewConnectWorksOnceItIsBack) {
  const StreamFormat format = formatFor(relay_.url(KEY), 640, 30, 48000, 2);
  StreamFailure failure = StreamFailure::None;
  std::string error;
  auto connection = connector_.connect(format, failure, error);
  ASSERT_TRUE(connection) << error;
  ASSERT_EQ(streamFor(*connection, format, 0.5, error), StreamFailure::None) << error;

  relay_.stop();
  const std::vector<uint8_t> picture = solid(HELD);
  // The half second before this ended below 500000, so times keep rising; the first picture here
  // carries 533333.
  int64_t ptsUs = 500000;
  // The first writes after the relay has gone may still succeed, as the system takes the bytes
  // before it learns that the other side is closed. Hence up to 60 tries, with the deadline
  // checked on each.
  for (int i = 0; i < 60 && failure == StreamFailure::None; ++i) {
    const auto before = Clock::now();
    failure = connection->writePicture(picture.data(), ptsUs += 33333, error);
    EXPECT_LT(Clock::now() - before, platform::ffmpeg::STREAM_WRITE_TIMEOUT + DEADLINE_SLACK);
  }
  ASSERT_EQ(failure, StreamFailure::Transient) << "60 pictures written to a relay that is gone";
  EXPECT_EQ(error.find(KEY), std::string::npos) << error;
  // Once broken, it stays broken, at once.
  const auto before = Clock::now();
  EXPECT_EQ(connection->writePicture(picture.data(), ptsUs += 33333, error), StreamFailure::Transient);
  EXPECT_LT(Clock::now() - before, DEADLINE_SLACK);
  connection->finish();
  connection.reset();

  // With the relay still down a new connect must fail too, as something worth trying again. The
  // same format is used after the restart, so the relay has to come back at the same address.
  EXPECT_FALSE(connector_.connect(format, failure, error));
  EXPECT_EQ(failure, StreamFailure::Transient) << error;
  std::string why;
  ASSERT_TRUE(relay_.start(why)) << why;
  connection = connector_.connect(format, failure, error);
  ASSERT_TRUE(connection) << error;
  EXPECT_EQ(streamFor(*connection, format, 0.3, error), StreamFailure::None) << error;
  connection->finish();
}

// A relay that stops reading (paused): the socket's buffers fill and a write
// waits, until its deadline or until interrupt() from another thread.
class StalledRelayTest : public RelayTest, public testing::WithParamInterface<bool> {};

TEST_P(StalledRelayTest, aWriteThatWouldWaitForAPausedRelayGivesUp) {
  const bool interrupting = GetParam();
  StreamFormat format = formatFor(relay_.url(KEY), 1280, 30, 0, 0);
  // At 30 fps this is about 208 KB a picture, which fills the socket's buffers after few pictures.
  format.videoKbps = 50000;
  StreamFailure failure = StreamFailure::None;
  std::string error;
  auto connection = connector_.connect(format, failure, error);
  ASSERT_TRUE(connection) << error;
  // A stopped process keeps its connections open, so the writes meet no error, just a reader that
  // takes nothing.
  ASSERT_EQ(kill(relay_.pid(), SIGSTOP), 0);
  // Once a write has waited a while, the other thread interrupts it.
  constexpr auto INTERRUPT_AFTER = 300ms;
  // When the write now under way began, in clock ticks; 0 while none is. The interrupter uses it
  // to tell a write that is stuck from many short ones.
  std::atomic<Clock::rep> writing{0};
  std::atomic<bool> done{false};
  std::atomic<Clock::rep> interruptedAt{0};
  std::thread interrupter([&] {
    while (interrupting && !done) {
      // Read once, because the writing thread may set it to 0 between the test and the
      // subtraction.
      const Clock::rep since = writing;
      if (since && Clock::now() - Clock::time_point(Clock::duration(since)) > INTERRUPT_AFTER) {
        // Noted before the call, so the time measured later includes all of interrupt().
        interruptedAt = Clock::now().time_since_epoch().count();
        connection->interrupt();
        return;
      }
      std::this_thread::sleep_for(5ms);
    }
  });
  const std::vector<uint8_t> picture = solid(HELD);
  int64_t ptsUs = 0;
  auto longest = Clock::duration::zero();
  Clock::time_point returned;
  for (int i = 0; i < 3000 && failure == StreamFailure::None; ++i) {
    const auto before = Clock::now();
    writing = before.time_since_epoch().count();
    failure = connection->writePicture(picture.data(), ptsUs += 33333, error);
    returned = Clock::now();
    writing = 0;
    longest = std::max(longest, returned - before);
  }
  // Without this the join would hang whenever the writes end before an interrupt was sent. The
  // relay is resumed before the checks, as a failing ASSERT would leave the test with it still
  // paused.
  done = true;
  interrupter.join();
  kill(relay_.pid(), SIGCONT);
  ASSERT_EQ(failure, StreamFailure::Transient) << "3000 pictures written to a relay that reads nothing";
  EXPECT_EQ(error.find(KEY), std::string::npos) << error;
  if (interrupting) {
    ASSERT_NE(interruptedAt.load(), 0);
    EXPECT_NE(error.find("interrupted"), std::string::npos) << error;
    // The write must return soon after the interrupt, not merely by its own deadline.
    EXPECT_LT(returned - Clock::time_point(Clock::duration(interruptedAt.load())), 500ms);
  } else {
    EXPECT_NE(error.find("stalled"), std::string::npos) << error;
    EXPECT_LT(longest, platform::ffmpeg::STREAM_WRITE_TIMEOUT + DEADLINE_SLACK);
  }
  // Ending a connection that has already failed must not wait for the relay either.
  const auto before = Clock::now();
  connection->finish();
  EXPECT_LT(Clock::now() - before, DEADLINE_SLACK);
}

INSTANTIATE_TEST_SUITE_P(Ending, StalledRelayTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "interrupted" : "deadline";
                         });

// A server that takes the connection and never answers the RTMP handshake:
// the connect blocks until the caller's flag is set from another thread.
TEST(StreamConnectTest, theCallersFlagEndsABlockedConnectAtOnce) {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  // The port is left at 0, so the system picks a free one and getsockname tells which.
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);

  std::atomic<bool> cancel{false};
  StreamFormat format =
      formatFor("rtmp://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/live/" + KEY, 640, 30, 0, 0);
  // The connecting thread reads this flag through the pointer; it is joined before cancel goes out
  // of scope.
  format.cancel = &cancel;
  StreamFailure failure = StreamFailure::None;
  std::string error;
  Clock::time_point returned;
  std::thread connecting([&] {
    auto connection = platform::ffmpeg::ffmpegStreamConnector()->connect(format, failure, error);
    returned = Clock::now();
    EXPECT_FALSE(connection);
  });
  // Accepted: the connect now waits in the handshake.
  pollfd waiting{listener, POLLIN, 0};
  // A listening socket becomes readable when a connection waits to be accepted. After 15 s the
  // test gives up, but still sets the flag so that the thread can end.
  const bool reached = poll(&waiting, 1, static_cast<int>(std::chrono::milliseconds(WAIT_LIMIT).count())) == 1;
  const int accepted = reached ? accept(listener, nullptr, nullptr) : -1;
  const auto cancelled = Clock::now();
  cancel = true;
  // Joined before the first ASSERT that follows: leaving the test with a joinable thread would end
  // the program. The join also makes returned, failure and error readable here.
  connecting.join();
  ASSERT_TRUE(reached) << "the connect never reached the server: " << error;
  EXPECT_EQ(failure, StreamFailure::Transient);
  EXPECT_NE(error.find("interrupted"), std::string::npos) << error;
  EXPECT_EQ(error.find(KEY), std::string::npos) << error;
  EXPECT_LT(returned - cancelled, std::chrono::milliseconds(500));
  // Closed only now, so that the connect cannot have ended because the server hung up.
  close(accepted);
  close(listener);
}

TEST(StreamConnectTest, addressesThatCannotWorkArePermanentAndNoErrorShowsTheKey) {
  const std::string port = std::to_string(support::freePort(false));
  struct Case {
    std::string url;
    StreamFailure failure;
    std::string said;
  };
  const Case cases[] = {
      {"http://127.0.0.1:" + port + "/live/" + KEY, StreamFailure::Permanent, "rtmp://, srt:// or udp://"},
      {"file:///tmp/" + KEY, StreamFailure::Permanent, "rtmp://, srt:// or udp://"},
      {"127.0.0.1/live/" + KEY, StreamFailure::Permanent, "rtmp://, srt:// or udp://"},
      {"rtmp://no-such-relay.invalid/live/" + KEY, StreamFailure::Permanent, "does not resolve"},
      {"srt://127.0.0.1?passphrase=" + KEY, StreamFailure::Permanent, "need a port"},
      // Nothing listens there: refused, worth trying again.
      {"rtmp://127.0.0.1:" + port + "/live/" + KEY, StreamFailure::Transient, "127.0.0.1:" + port},
      // localhost comes from the hosts file.
      {"RTMP://localhost:" + port + "/live/" + KEY, StreamFailure::Transient, "localhost:" + port},
  };
  // No name server is asked: this one knows no-such-relay.invalid.
  auto connector =
      platform::ffmpeg::makeFfmpegStreamConnector([](const std::string& host, const std::function<bool()>& giveUp) {
        // Only this name is answered here, which keeps the result the same with or without a
        // network; other hosts go through the real lookup.
        if (host == "no-such-relay.invalid") return platform::ffmpeg::HostLookup::NoSuchName;
        return platform::ffmpeg::lookUpHost(host, giveUp);
      });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    StreamFailure failure = StreamFailure::None;
    std::string error;
    EXPECT_FALSE(connector->connect(formatFor(c.url, 640, 30, 0, 0), failure, error));
    EXPECT_EQ(failure, c.failure);
    EXPECT_NE(error.find(c.said), std::string::npos) << error;
    // The key sits in the path of some addresses and in the query of the SRT one, and must stay
    // out of the message in both.
    EXPECT_EQ(error.find(KEY), std::string::npos) << error;
  }
}

}  // namespace
