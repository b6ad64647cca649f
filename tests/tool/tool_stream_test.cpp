// A take rendered live through the built tool (--video rtmp://...) to a
// relay the test starts on 127.0.0.1 (nginx with its RTMP module), read back
// from the relay with ffmpeg and ffprobe; addresses that cannot work, and
// Ctrl+C mid-stream.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "../render/test_clips.h"
#include "support/child_process.h"
#include "support/nginx_relay.h"
#include "tool_runner.h"

#if defined(VELVAMIX_FFMPEG_PATH) && defined(VELVAMIX_FFPROBE_PATH)
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const std::string KEY = "s3cr3t-key";
// The three values lie far more than the tolerance of 16 apart, so a picture with swapped channels
// fails the colour check.
constexpr int CLIP_R = 200, CLIP_G = 100, CLIP_B = 8;

template <typename Condition>
bool waitUntil(Condition condition, Clock::duration limit = 15s) {
  // The condition is tried before the clock is looked at, so one that already holds succeeds at
  // once. The steady clock keeps the limit right when the system time is changed.
  const auto until = Clock::now() + limit;
  while (!condition()) {
    if (Clock::now() >= until) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// Runs a command to its end; what it said comes back.
std::string run(const std::string& program, const std::vector<std::string>& arguments, const std::string& log) {
  support::ChildProcess child;
  if (!child.start(program, arguments, log)) return "";
  // Neither a timeout nor the exit status is reported; callers notice a failed command by what is
  // missing from its output.
  child.waitFor(30s);
  return readWholeFile(log);
}

// ffprobe's fields of each stream of a recording, by codec type.
std::map<std::string, std::map<std::string, std::string>> probe(const std::string& path, const std::string& log) {
  // The compact format with p=0 prints a stream on one line without a section name, such as
  // codec_name=h264|codec_type=video|width=1280.
  const std::string text = run(VELVAMIX_FFPROBE_PATH,
                               {"-v", "error", "-show_entries",
                                "stream=codec_type,codec_name,width,height,r_frame_rate,sample_rate,channels,"
                                "start_time",
                                "-of", "compact=p=0", path},
                               log);
  std::map<std::string, std::map<std::string, std::string>> streams;
  size_t start = 0;
  while (start < text.size()) {
    // With no further newline, find returns npos and min cuts it to the end of the text, so a last
    // line without a newline is still read.
    const size_t end = std::min(text.find('\n', start), text.size());
    std::map<std::string, std::string> fields;
    const std::string line = text.substr(start, end - start);
    size_t at = 0;
    while (at < line.size()) {
      const size_t bar = std::min(line.find('|', at), line.size());
      const std::string part = line.substr(at, bar - at);
      if (const size_t eq = part.find('='); eq != std::string::npos) fields[part.substr(0, eq)] = part.substr(eq + 1);
      at = bar + 1;
    }
    // Lines without a codec_type, such as error messages in the same log, are dropped. Of two
    // streams of one type the later one stays.
    if (fields.count("codec_type")) streams[fields["codec_type"]] = fields;
    start = end + 1;
  }
  return streams;
}

// The middle pixel of a picture decoded from the recording, half a second in.
std::vector<int> centrePixel(const std::string& path, const std::string& folder, int width, int height) {
  const std::string out = folder + "/picture.rgb";
  run(VELVAMIX_FFMPEG_PATH,
      {"-nostdin", "-v", "error", "-y", "-ss", "0.5", "-i", path, "-map", "0:v:0", "-frames:v", "1", "-f", "rawvideo",
       "-pix_fmt", "rgb24", out},
      folder + "/decode.out");
  const std::string rgb = readWholeFile(out);
  // A decode that failed or gave another picture size yields an empty vector, which the caller's
  // size check reports. A 320x240 picture must have 230400 bytes.
  if (rgb.size() != static_cast<size_t>(width) * height * 3) return {};
  // Three bytes a pixel, row by row: at 320x240 the middle is (120 * 320 + 160) * 3 = 115680.
  const size_t at = (static_cast<size_t>(height / 2) * width + width / 2) * 3;
  return {static_cast<uint8_t>(rgb[at]), static_cast<uint8_t>(rgb[at + 1]), static_cast<uint8_t>(rgb[at + 2])};
}

// Gives each test its own folder with a single-colour clip, a tone and an empty settings folder,
// so the choices of whoever runs the tests do not leak in. The relay is started by the tests that
// need it, through startRelay().
class ToolStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClipImage frame;
    // fill takes blue first, while the checks further down compare red first.
    frame.fill(CLIP_B, CLIP_G, CLIP_R);
    clip = folder.path("c.avi");
    ASSERT_TRUE(writeRawAvi(clip, {frame, frame}, 10, 1));
    sound = folder.path("s.flac");
    // The tone is made at 44100 Hz although the stream is expected at 48000, so the sound has to
    // be resampled on its way out.
    ASSERT_EQ(std::system((std::string(VELVAMIX_FFMPEG_PATH) +
                           " -nostdin -loglevel error -y -f lavfi -i sine=f=440:d=6:r=44100 '" + sound + "'")
                              .c_str()),
              0);
    // Nothing remembered but what a test writes.
    setenv("XDG_CONFIG_HOME", folder.path("config").c_str(), 1);
  }
  // The folder goes away with the fixture, so the variable must not go on pointing there for later
  // tests.
  void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }

  // A take of the held clip, with its sound, lasting seconds.
  std::string take(int seconds) {
    const std::string path = folder.path("t.take");
    // For 3 seconds this writes "length 3000", key 1 down at 0 and up at 2000, so the key is let
    // go one second before the end.
    writeWholeFile(path, "velvamix-take 1\nlength " + std::to_string(seconds * 1000) + "\nclip 0 0 " + clip +
                             "\nstart 1000\nsound 1000000 0 -1 " + sound + "\n0 down 1\n" +
                             std::to_string(seconds * 1000 - 1000) + " up 1\n");
    return path;
  }
  void remember(const std::string& settings) {
    // writeWholeFile makes no folders, so the path has to exist first.
    std::filesystem::create_directories(folder.path("config/velvamix"));
    // Where QSettings keeps the editor's choices (IniFormat, user scope).
    writeWholeFile(folder.path("config/velvamix/velvamix.ini"), "[stream]\n" + settings);
  }
  // Returns false with the reason in skipped when there is no relay to run. A relay that is there
  // but fails to start is recorded as a failure, which the caller's skip does not undo.
  bool startRelay() {
    const std::string missing = support::NginxRelay::unavailable();
    if (!missing.empty()) {
      skipped = "no RTMP relay to stream to: " + missing;
      return false;
    }
    // EXPECT rather than ASSERT, as ASSERT returns without a value and this method has one to
    // return.
    std::string why;
    EXPECT_TRUE(relay.start(why)) << why;
    return why.empty();
  }

  ScratchFolder folder;
  std::string clip, sound, skipped;
  support::NginxRelay relay;
};

struct StreamCase {
  std::string remembered;  // the settings file's [stream] lines
  std::vector<std::string> options;
  // The height is not kept here, as it is expected to be three quarters of the width: 960 for 1280
  // and 240 for 320.
  int width, fps;
  bool sound;
};

TEST_F(ToolStreamTest, ATakeGoesOutInRealTimeAsH264AtTheChosenSizeAndRateWithItsSound) {
  if (!startRelay()) GTEST_SKIP() << skipped;
  // The first case streams by the remembered settings alone; in the second the options have to win
  // over the remembered width of 1280.
  const StreamCase cases[] = {
      {"width=1280\nrate=30\n", {}, 1280, 30, true},
      {"width=1280\n", {"--size", "320x240", "--fps", "25", "--no-sound"}, 320, 25, false},
  };
  constexpr int SECONDS = 3;
  int round = 0;
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " at " + std::to_string(c.fps));
    // A name of its own each time, so the relay's log tells this recorder's play.
    const std::string key = KEY + std::to_string(++round);
    // The settings file is written anew, so the rate remembered in the first round is gone in the
    // second.
    remember(c.remembered);
    const std::string recording = folder.path("got.flv");
    // Otherwise a recorder that failed in the second round could be judged by the first round's
    // recording.
    std::filesystem::remove(recording);
    support::ChildProcess recorder;
    // The recorder copies the stream without encoding it again, so probing the recording shows
    // what the tool encoded. It stops by itself after 2 of the 3 seconds, before the take runs
    // out, and its -rw_timeout of 15000000 microseconds ends it if nothing arrives.
    ASSERT_TRUE(recorder.start(VELVAMIX_FFMPEG_PATH,
                               {"-nostdin", "-v", "error", "-y", "-rw_timeout", "15000000", "-analyzeduration", "1000000", "-i",
                                relay.url(key), "-c",
                                "copy", "-t", std::to_string(SECONDS - 1), "-f", "flv", recording},
                               folder.path("recorder.out")));
    // The recorder must be listening before the render begins, or it would miss the start of a
    // stream only 3 seconds long.
    ASSERT_TRUE(waitUntil([&] { return relay.playing(key); })) << "the recorder never asked the relay";

    std::vector<std::string> args = {"render", "--take", take(SECONDS), "--video", relay.url(key)};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto began = Clock::now();
    const ToolRun render = runVelvamixTool(args);
    const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
    ASSERT_EQ(render.status, 0) << render.err;
    // Paced: the pictures go out at their time, not as fast as they are made.
    EXPECT_GE(seconds, SECONDS - 0.1);
    // The summary names the address with its last part masked, so the port and the application can
    // still be read.
    EXPECT_NE(render.err.find("velvamix-tool render: stream to rtmp://127.0.0.1:" + std::to_string(relay.port()) +
                              "/live/****: "),
              std::string::npos)
        << render.err;
    // The leading space matters: " 10 pictures sent" would match a search for "0 pictures sent".
    EXPECT_EQ(render.err.find(" 0 pictures sent"), std::string::npos) << render.err;
    // The stream's key is KEY with the round's number behind it, so finding KEY finds the longer
    // one too.
    EXPECT_EQ(render.err.find(KEY), std::string::npos) << render.err;

    ASSERT_TRUE(recorder.waitFor(15s)) << render.err << readWholeFile(folder.path("recorder.out"));
    auto streams = probe(recording, folder.path("probe.out"));
    ASSERT_TRUE(streams.count("video")) << readWholeFile(folder.path("probe.out"));
    EXPECT_EQ(streams["video"]["codec_name"], "h264");
    EXPECT_EQ(streams["video"]["width"], std::to_string(c.width));
    EXPECT_EQ(streams["video"]["height"], std::to_string(c.width * 3 / 4));
    EXPECT_EQ(streams["video"]["r_frame_rate"], std::to_string(c.fps) + "/1");
    // With --no-sound the stream must carry no audio track at all, not a silent one.
    ASSERT_EQ(streams.count("audio"), c.sound ? 1u : 0u);
    if (c.sound) {
      EXPECT_EQ(streams["audio"]["codec_name"], "aac");
      EXPECT_EQ(streams["audio"]["sample_rate"], "48000");
      EXPECT_EQ(streams["audio"]["channels"], "2");
      // Picture and sound may begin at most 50 ms apart in the recording.
      EXPECT_NEAR(std::stod(streams["audio"]["start_time"]), std::stod(streams["video"]["start_time"]), 0.05);
    }
    const std::vector<int> centre = centrePixel(recording, folder.root().string(), c.width, c.width * 3 / 4);
    ASSERT_EQ(centre.size(), 3u);
    // Lossy encoding and the way through YUV and back shift the colour a little, so each channel
    // may be off by 16.
    EXPECT_NEAR(centre[0], CLIP_R, 16);
    EXPECT_NEAR(centre[1], CLIP_G, 16);
    EXPECT_NEAR(centre[2], CLIP_B, 16);
  }
}

TEST_F(ToolStreamTest, AnAddressThatCannotWorkIsSaidOnceWithTheKeyMasked) {
  // KEY has to stay at the very end: the expected message below is made by cutting that many
  // characters off and putting the mask there.
  const std::string refused = "rtmp://127.0.0.1:" + std::to_string(support::freePort(false)) + "/live/" + KEY;
  struct Case {
    std::string url;
    std::string says;
  } cases[] = {
      {"rtmp://127.0.0.1/" + KEY, "velvamix-tool render: rtmp://127.0.0.1/****: an RTMP address names the application"},
      {"srt://127.0.0.1?streamid=" + KEY, "velvamix-tool render: srt://127.0.0.1?streamid=****: the address needs a port"},
      {"udp://127.0.0.1:70000", "velvamix-tool render: udp://127.0.0.1:70000: the address needs a port"},
      // Nobody listens: tried a few times, then given up.
      {refused, "velvamix-tool render: cannot stream to " + refused.substr(0, refused.size() - KEY.size()) +
                    "****: cannot connect to 127.0.0.1:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const ToolRun render = runVelvamixTool({"render", "--take", take(2), "--video", c.url});
    EXPECT_EQ(render.status, 1);
    // The last line says it; only a relay that is tried again says more.
    const size_t last = render.err.rfind('\n', render.err.size() - 2);
    const std::string lastLine = render.err.substr(last == std::string::npos ? 0 : last + 1);
    // rfind with position 0 looks only at the start of the line, so what follows the expected
    // words is free.
    EXPECT_EQ(lastLine.rfind(c.says, 0), 0u) << render.err;
    if (c.url != refused) {
      EXPECT_EQ(render.err, lastLine);
    }
    EXPECT_EQ(render.err.find(KEY), std::string::npos) << render.err;
  }
}

TEST_F(ToolStreamTest, ARelayLostMidRenderIsReconnectedToAndTheRenderGoesOn) {
  if (!startRelay()) GTEST_SKIP() << skipped;
  // Ten seconds leave room for the two pauses and the relay's restart while the render is still
  // going.
  ToolProcess render({"render", "--take", take(10), "--video", relay.url(KEY)}, folder.path("err"));
  ASSERT_TRUE(render.started());
  // The relay logs such a line when a stream is published, so their number tells how often the
  // tool has connected. The log has to outlive the restart for the count to reach 2.
  const std::string published = "publish: name='" + KEY + "'";
  auto publishes = [&] {
    const std::string log = readWholeFile(relay.folder() + "/error.log");
    size_t count = 0;
    for (size_t at = log.find(published); at != std::string::npos; at = log.find(published, at + 1)) ++count;
    return count;
  };
  ASSERT_TRUE(waitUntil([&] { return publishes() == 1; }));
  // Lets the stream run for a while, so the connection breaks in the middle of it and not while it
  // is being set up.
  std::this_thread::sleep_for(1s);
  relay.stop();
  // Keeps the relay away long enough for the tool to run into the lost connection.
  std::this_thread::sleep_for(1s);
  std::string why;
  ASSERT_TRUE(relay.start(why)) << why;
  EXPECT_TRUE(waitUntil([&] { return publishes() == 2; })) << "the stream never came back";
  // A relay that was lost and came back is no error: the render still ends with status 0.
  EXPECT_EQ(render.wait(30), 0);
  const std::string err = readWholeFile(folder.path("err"));
  EXPECT_NE(err.find(" dropped, 1 reconnect"), std::string::npos) << err;
  EXPECT_EQ(err.find(KEY), std::string::npos) << err;
}

TEST_F(ToolStreamTest, CtrlCEndsTheStreamCleanlyWithItsSummary) {
  if (!startRelay()) GTEST_SKIP() << skipped;
  // The take lasts 30 seconds but the wait below only 10, so an end in time can only come from the
  // signal.
  ToolProcess render({"render", "--take", take(30), "--video", relay.url(KEY)}, folder.path("err"));
  ASSERT_TRUE(render.started());
  // Live once the relay has taken the stream's publishing.
  ASSERT_TRUE(waitUntil([&] {
    return readWholeFile(relay.folder() + "/error.log").find("publish: name='" + KEY + "'") != std::string::npos;
  }));
  // Gives the tool time to send pictures, which the summary is then checked for.
  std::this_thread::sleep_for(1s);
  render.signal(SIGINT);
  // wait() gives 130 both for a tool that exits with that status and for one the signal kills. The
  // summary checked below shows that it still had its say before ending.
  EXPECT_EQ(render.wait(10), 128 + SIGINT);
  const std::string err = readWholeFile(folder.path("err"));
  EXPECT_NE(err.find("velvamix-tool render: stopped at frame "), std::string::npos) << err;
  EXPECT_NE(err.find("/live/****: "), std::string::npos) << err;
  EXPECT_EQ(err.find(" 0 pictures sent"), std::string::npos) << err;
  EXPECT_EQ(err.find(KEY), std::string::npos) << err;
}

}  // namespace
#endif
