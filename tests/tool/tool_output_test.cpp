// Where the tool's outputs go: devices and named pipes are written into and
// stay what they are, "-" is standard output, and a signal in the middle of
// a command leaves no temporary file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../device_node.h"
#include "../pipe_reader.h"
#include "../render/reference_mixer.h"
#include "../render/test_clips.h"
#include "tool_runner.h"

namespace {

namespace fs = std::filesystem;

// Runs the tool's render and prepare commands on small generated clips and checks exit status,
// error text, output bytes and what is left in the scratch folder. The fixture writes a clip, a
// keymap and an events file, and the tests build their render commands from these. Raw output is
// compared with a reference render to a plain file, while video is judged by its first bytes and,
// where ffmpeg is built in, by its decoded size. The signal tests wait until output is under way
// before they signal.
constexpr int FRAMES = 4;
// Two bytes a pixel make 153600 bytes a frame, so the four frames of a raw render are 614400
// bytes.
constexpr size_t RAW_FRAME_BYTES = 320 * 240 * 2;
const std::string MATROSKA_MAGIC = "\x1A\x45\xDF\xA3";

// Only the last path component is searched, so a folder with such a name higher up does not count.
bool isTemporaryOfOurs(const fs::path& path) {
  return path.filename().string().find(".velvamix-tmp.") != std::string::npos;
}

// The temporary file in folder, once there is one holding bytes, or "".
std::string waitForTemporaryFile(const fs::path& folder, std::chrono::seconds bound) {
  const auto end = std::chrono::steady_clock::now() + bound;
  while (std::chrono::steady_clock::now() < end) {
    std::error_code failed;
    // The tool may rename or remove a file during the scan, so errors go into a code instead of
    // being thrown. A failed file_size returns the largest value, which would pass the test for
    // bytes, hence the check of failed after it. An error ends this scan only, and the next one
    // starts with a fresh code.
    for (fs::directory_iterator it(folder, failed), last; !failed && it != last; it.increment(failed))
      if (isTemporaryOfOurs(it->path()) && fs::file_size(it->path(), failed) > 0 && !failed)
        return it->path().string();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return "";
}

class ToolOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClipImage a = patternImage(1, 0), b = patternImage(2, 1);
    clip = folder.path("a.avi");
    ASSERT_TRUE(writeRawAvi(clip, {a, b}, 10, 1));
    kmp = folder.path("k.kmp");
    events = folder.path("e.txt");
    // The keymap refers to the clip by its path, so the clip is written first.
    writeWholeFile(kmp, keymapFileBytes({{0, 0, clip}}));
    writeWholeFile(events, "0 down 1\n2 down LCONTROL\n");
  }
  std::vector<std::string> render(int frames, const std::vector<std::string>& outputs) const {
    std::vector<std::string> args{"render", "--keymap", kmp, "--events", events, "--frames", std::to_string(frames)};
    args.insert(args.end(), outputs.begin(), outputs.end());
    return args;
  }
  // The raw bytes of the render, from a plain file.
  std::string rawReference() const {
    const std::string raw = folder.path("reference.raw");
    ToolRun run = runVelvamixTool(render(FRAMES, {"--raw", raw}));
    // A fatal ASSERT needs a function returning void, so a failed run is only recorded here and
    // the caller has to check the size of what it gets.
    EXPECT_EQ(run.status, 0) << run.err;
    return readWholeFile(raw);
  }
  // The pictures a video stream holds, decoded to RGB; "" without ffmpeg.
  std::string decoded(const std::string& video) const {
#ifdef VELVAMIX_FFMPEG_PATH
    const std::string file = folder.path("stream.video"), rgb = folder.path("stream.rgb");
    writeWholeFile(file, video);
    const std::string command = std::string(VELVAMIX_FFMPEG_PATH) + " -nostdin -loglevel error -y -i '" + file +
                                "' -f rawvideo -pix_fmt rgb24 '" + rgb + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return readWholeFile(rgb);
#else
    (void)video;
    return "";
#endif
  }
  void expectPicturesIn(const std::string& video) const {
    EXPECT_EQ(video.substr(0, 4), MATROSKA_MAGIC) << "a stream is Matroska";
#ifdef VELVAMIX_FFMPEG_PATH
    // RGB takes three bytes a pixel: 4 * 320 * 240 * 3 = 921600 bytes, so a missing or extra frame
    // shows.
    EXPECT_EQ(decoded(video).size(), FRAMES * 320u * 240u * 3u);
#endif
  }

  // SetUp puts three files in here, which a test that counts the entries has to include.
  ScratchFolder folder;
  std::string clip, kmp, events;
};

TEST_F(ToolOutputTest, ADeviceIsWrittenIntoAndStaysADevice) {
  const std::string null = folder.path("null"), full = folder.path("full");
  if (!copyDeviceNode("/dev/null", null) || !copyDeviceNode("/dev/full", full)) GTEST_SKIP() << NO_DEVICE_NODES;
  ToolRun run = runVelvamixTool(render(FRAMES, {"--raw", null}));
  EXPECT_EQ(run.status, 0) << run.err;
  // A video without a container in its name streams in Matroska.
  run = runVelvamixTool(render(FRAMES, {"--video", null}));
  EXPECT_EQ(run.status, 0) << run.err;
  // Every write to a full device fails for lack of space, which makes it a repeatable write error.
  ToolRun failed = runVelvamixTool(render(FRAMES, {"--raw", full}));
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.err.find(full + ": writing failed"), std::string::npos) << failed.err;
  EXPECT_TRUE(isCharacterDevice(null));
  EXPECT_TRUE(isCharacterDevice(full));
  // The five are the clip, the keymap, the events file and the two device nodes. Another file made
  // in this folder changes the count.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.root()), {}), 5) << "no temporary file";
}

TEST_F(ToolOutputTest, APipeIsWrittenIntoAndStaysAPipe) {
  const std::string reference = rawReference();
  ASSERT_EQ(reference.size(), FRAMES * RAW_FRAME_BYTES);
  const std::string pipe = folder.path("pipe.mkv");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  {
    // The reader lives only for its block. Each run needs one while it writes, and the last render
    // below needs it gone to find the pipe without a reader.
    PipeReader reader(pipe);
    ToolRun run = runVelvamixTool(render(FRAMES, {"--raw", pipe}));
    EXPECT_EQ(run.status, 0) << run.err;
    // Comparing inside EXPECT_TRUE keeps a failure from printing both renders of 614400 bytes, so
    // the size is given instead.
    EXPECT_TRUE(reader.bytes() == reference) << reader.bytes().size() << " bytes";
  }
  {
    PipeReader reader(pipe);
    ToolRun run = runVelvamixTool(render(FRAMES, {"--video", pipe}));
    EXPECT_EQ(run.status, 0) << run.err;
    expectPicturesIn(reader.bytes());
  }
  EXPECT_TRUE(fs::is_fifo(pipe));

  // Nobody reads: the render fails at once and says why.
  ToolRun alone = runVelvamixTool(render(FRAMES, {"--raw", pipe}));
  EXPECT_EQ(alone.status, 1);
  EXPECT_NE(alone.err.find(pipe + ": a pipe with no reader"), std::string::npos) << alone.err;
  EXPECT_TRUE(fs::is_fifo(pipe));
  for (const auto& entry : fs::directory_iterator(folder.root())) EXPECT_FALSE(isTemporaryOfOurs(entry.path()));
}

TEST_F(ToolOutputTest, DashIsStandardOutputAndGetsThePicturesAlone) {
  const std::string reference = rawReference();
  {
    // The tool's messages go to a file, apart from the bytes under test, and are shown if the
    // status is wrong.
    ToolProcess tool(render(FRAMES, {"--raw", "-"}), folder.path("raw.err"));
    ASSERT_TRUE(tool.started());
    // The output is read before waiting, since a tool whose output nobody drains can block on a
    // full pipe and never exit.
    const std::string bytes = tool.readOutput(60);
    EXPECT_EQ(tool.wait(30), 0) << readWholeFile(folder.path("raw.err"));
    EXPECT_EQ(bytes.size(), FRAMES * RAW_FRAME_BYTES);
    EXPECT_TRUE(bytes == reference);
  }
  {
    // With two outputs at once, the raw file must still equal the reference, so streaming the
    // video does not disturb it.
    ToolProcess tool(render(FRAMES, {"--video", "-", "--raw", folder.path("beside.raw")}), folder.path("video.err"));
    ASSERT_TRUE(tool.started());
    const std::string bytes = tool.readOutput(60);
    EXPECT_EQ(tool.wait(30), 0) << readWholeFile(folder.path("video.err"));
    expectPicturesIn(bytes);
    EXPECT_TRUE(readWholeFile(folder.path("beside.raw")) == reference);
  }
}

// Started on work long enough, signalled once its temporary file holds
// bytes: the status tells the signal and nothing of the output is left.
TEST_F(ToolOutputTest, AnInterruptKillOrHangUpLeavesNoTemporaryFile) {
#ifndef VELVAMIX_FFMPEG_PATH
  GTEST_SKIP() << "needs ffmpeg for a long source video";
#else
  const std::string longVideo = folder.path("long.avi");
  const std::string make = std::string(VELVAMIX_FFMPEG_PATH) +
                           " -nostdin -loglevel error -y -f lavfi -i testsrc2=size=64x48:rate=60:duration=120 "
                           "-c:v mpeg4 -q:v 31 '" + longVideo + "'";
  ASSERT_EQ(std::system(make.c_str()), 0);
  // The source video and the logs stay outside these two folders, so whatever is found in them
  // comes from the command under test.
  const std::string copies = folder.path("copies"), renders = folder.path("renders");
  fs::create_directories(copies);
  fs::create_directories(renders);
  struct Case {
    const char* command;
    std::vector<std::string> args;
    fs::path folder;
  };
  const std::vector<Case> commands = {
      {"prepare", {"prepare", "--out", copies, longVideo}, copies},
      {"render", render(100000000, {"--video", renders + "/long.mkv"}), renders},
  };
  for (const Case& c : commands) {
    for (int signo : {SIGINT, SIGTERM, SIGHUP}) {
      SCOPED_TRACE(std::string(c.command) + " signal " + std::to_string(signo));
      ToolProcess tool(c.args, folder.path("signal.err"), folder.path("signal.out"));
      ASSERT_TRUE(tool.started());
      const std::string temporary = waitForTemporaryFile(c.folder, std::chrono::seconds(30));
      ASSERT_FALSE(temporary.empty()) << "no temporary file appeared";
      tool.signal(signo);
      // For example, SIGINT is 2 and gives 130, SIGTERM is 15 and gives 143.
      EXPECT_EQ(tool.wait(30), 128 + signo) << readWholeFile(folder.path("signal.err"));
      // The folder must be empty, so a finished output would fail too. The next signal's pass
      // relies on this, as it would take a leftover for its own temporary file.
      EXPECT_EQ(std::distance(fs::directory_iterator(c.folder), {}), 0) << "left behind: " << temporary;
    }
  }
#endif
}

// A reader that never reads holds the render in a write, where the first
// signal cannot stop it between frames: the second one ends it at once.
TEST_F(ToolOutputTest, ASecondSignalEndsARenderStuckOnAPipe) {
  const std::string pipe = folder.path("stalled.raw"), renders = folder.path("renders");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  fs::create_directories(renders);
  // Without O_NONBLOCK this open would wait for a writer that has not started yet. It comes before
  // the tool so that the render finds a reader, and stays open to the end, because closing it
  // would break the blocked write and end the render for another reason.
  const int stalled = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // never read
  ASSERT_GE(stalled, 0);
  ToolProcess tool(render(1000, {"--raw", pipe, "--video", renders + "/beside.mkv"}), folder.path("stuck.err"),
                   folder.path("stuck.out"));
  ASSERT_TRUE(tool.started());
  // Held in the write once the pipe is full.
  const int capacity = ::fcntl(stalled, F_GETPIPE_SZ);
  int held = 0;
  // FIONREAD tells how many bytes lie unread. The loop gives the render at least 30 seconds, 3000
  // waits of 10 ms, to fill the pipe.
  for (int tries = 0; tries < 3000 && held < capacity; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(::ioctl(stalled, FIONREAD, &held), 0);
  }
  ASSERT_EQ(held, capacity) << "the render never filled the pipe";
  // Checked before any signal, so that the empty folder at the end proves a removal.
  ASSERT_EQ(std::distance(fs::directory_iterator(renders), {}), 1) << "the video's temporary file";
  tool.signal(SIGTERM);
  // Here -1 means the tool was still running after the second's wait, so the first signal alone
  // did not end it.
  EXPECT_EQ(tool.wait(1), -1) << "a render held in a write cannot stop between frames";
  tool.signal(SIGTERM);
  EXPECT_EQ(tool.wait(10), 128 + SIGTERM);
  EXPECT_EQ(std::distance(fs::directory_iterator(renders), {}), 0);
  EXPECT_TRUE(fs::is_fifo(pipe));
  ::close(stalled);
}

}  // namespace
