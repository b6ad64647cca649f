/*
 * Runs the FFmpeg clip backend over real files: a set of AVI, Matroska, MP4 and WebM clips is
 * encoded or patched once, and the tests then read it by way of ClipPlayer, KeySlot,
 * testClipAcceptance and the backend itself. The fixture keeps the clips in a shared map from name
 * to path, and installs the backend as the clip service for the duration of a test. The picture
 * checks rest on the fixture clips carrying their frame number in one half and a flat colour in
 * the other, so a decoded frame can prove which frame it is and which way up it lies. The refusal
 * tests cover files that must fail at the open, including pipes that would block a reader.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <filesystem>
#include <memory>

#include <sys/stat.h>

#include "app/app_host.h"
#include "clips/clip_acceptance.h"
#include "clips/clip_player.h"
#include "clips/thumbnail.h"
#include "files/file_commands.h"
#include "fixtures/avi_fixtures.h"
#include "pipe_watchdog.h"
#include "perform/key_slot.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "backends/ffmpeg/ffmpeg_clip_backend.h"

namespace {

using fixtures::ClipSpec;

// Encoder options handed to the ffmpeg command. The raw and MJPEG clips hold pictures that stand
// alone. MPEG4 and H264 set a key frame at least every 12 frames and allow two B-frames in a row,
// so reaching a frame there can mean decoding others first, and the stored order can differ from
// the shown order.
const char* const RAW24 = "-c:v rawvideo -pix_fmt bgr24";
const char* const RAW16 = "-c:v rawvideo -pix_fmt rgb555le";
const char* const MJPEG = "-c:v mjpeg -q:v 3 -pix_fmt yuvj420p";
const char* const MPEG4 = "-c:v mpeg4 -g 12 -bf 2 -q:v 3";
const char* const H264 = "-c:v libx264 -g 12 -bf 2 -crf 18 -pix_fmt yuv420p";

// The clips are made once for the whole suite.
class FfmpegClipsTest : public ::testing::Test {
 protected:
  // Order matters here: the patched and cut files are built from the bytes of raw24.avi and
  // mjpeg.avi, so those two must be made first.
  static void SetUpTestSuite() {
    dir = new fixtures::FixtureDir;
    auto make = [](const std::string& name, ClipSpec spec) {
      // A failed ASSERT returns from this lambda only, so the setup goes on with the next clip.
      // The name is then not stored here, and path() throws from at() for a name the map does not
      // hold.
      std::string path = dir->makeClip(name, spec);
      ASSERT_FALSE(path.empty()) << "could not make " << name;
      clips[name] = path;
    };
    // Fields left out keep the ClipSpec defaults, which the tests below see as 320 x 240 pixels,
    // 24-bit raw, top-down, 30 frames at 15 a second. Each entry changes just what its test is
    // about.
    make("raw24.avi", {.bottomUp = true});
    make("raw24-topdown.avi", {});
    make("raw16.avi", {.encoder = RAW16, .bottomUp = true});
    make("raw24-321.avi", {.width = 321, .frames = 5, .bottomUp = true});
    make("raw24-239.avi", {.height = 239, .frames = 5, .bottomUp = true});
    make("mjpeg.avi", {.frames = 60, .encoder = MJPEG});
    make("mpeg4.avi", {.frames = 60, .encoder = MPEG4});
    make("mjpeg-ntsc.avi", {.frames = 40, .rate = "30000/1001", .encoder = MJPEG});
    make("mjpeg.mkv", {.frames = 45, .encoder = MJPEG});
    make("h264.mp4", {.frames = 60, .encoder = H264});
    make("hevc.mkv", {.frames = 5, .encoder = "-c:v libx265 -x265-params log-level=error -pix_fmt yuv420p"});
    make("vp9.webm", {.frames = 5, .encoder = "-c:v libvpx-vp9 -deadline realtime -pix_fmt yuv420p"});
    // The same clip with its rate stored as 30/2 instead of 15/1.
    auto unreduced = fixtures::readFile(clips["raw24.avi"]);
    // Finds the stream header chunk by its four-letter tag. The chunk's data starts 8 bytes on,
    // after the tag and the 32-bit size; within it dwScale lies at offset 20 and dwRate at 24. The
    // values are copied in the machine's byte order, which has to be little-endian to match AVI.
    auto strh = std::search(unreduced.begin(), unreduced.end(), "strh", "strh" + 4);
    ASSERT_NE(strh, unreduced.end());
    const uint32_t scale = 2, rate = 30;
    std::memcpy(&*strh + 8 + 20, &scale, 4);
    std::memcpy(&*strh + 8 + 24, &rate, 4);
    clips["raw24-30-2.avi"] = dir->makeFile("raw24-30-2.avi", unreduced);
    clips["audio.avi"] = dir->makeAudioOnly("audio.avi");
    clips["notes.txt"] = dir->makeFile("notes.txt", std::vector<uint8_t>(2000, 'a'));
    clips["text.avi"] = dir->makeFile("text.avi", std::vector<uint8_t>(2000, 'a'));
    clips["empty.avi"] = dir->makeFile("empty.avi", {});
    auto mjpeg = fixtures::readFile(clips["mjpeg.avi"]);
    // 300 bytes end inside the AVI headers, so this file cannot be opened, whereas half the file
    // keeps the headers and the early pictures and still opens.
    clips["cut-header.avi"] = dir->makeFile("cut-header.avi", {mjpeg.begin(), mjpeg.begin() + 300});
    clips["cut-half.avi"] = dir->makeFile("cut-half.avi", {mjpeg.begin(), mjpeg.begin() + mjpeg.size() / 2});
    auto damaged = mjpeg;
    // The fixed seed makes the damage repeatable on a given C library. One byte in seven is
    // overwritten, in the middle third only, which leaves the headers at the front whole.
    std::srand(7);
    for (size_t i = damaged.size() / 3; i < damaged.size() * 2 / 3; i += 7) damaged[i] = static_cast<uint8_t>(std::rand());
    clips["damaged.avi"] = dir->makeFile("damaged.avi", damaged);
    // These three lie on either side of the 4096 pixel limit: 4096 wide is the last size allowed,
    // 4097 is one too many in width or in height. The other side is 4 pixels to keep the files
    // small.
    make("raw24-4096.avi", {.width = 4096, .height = 4, .frames = 2, .bottomUp = true});
    make("raw24-4097.avi", {.width = 4097, .height = 4, .frames = 2, .bottomUp = true});
    make("raw24-tall.avi", {.width = 4, .height = 4097, .frames = 2, .bottomUp = true});
    // raw24.avi declaring 16000 x 16000 pixels: 768 MB a frame at 24 bits.
    auto huge = fixtures::readFile(clips["raw24.avi"]);
    // The strf chunk of a video stream holds a BITMAPINFOHEADER, again 8 bytes after the tag, with
    // biWidth at offset 4 and biHeight at 8. Only the declared size changes; the stored frames
    // stay at 320 x 240, so the file is small although it claims 16000 x 16000 x 3 = 768,000,000
    // bytes a frame.
    auto strf = std::search(huge.begin(), huge.end(), "strf", "strf" + 4);
    ASSERT_NE(strf, huge.end());
    const int32_t side = 16000;
    std::memcpy(&*strf + 8 + 4, &side, 4);
    std::memcpy(&*strf + 8 + 8, &side, 4);
    clips["raw24-huge.avi"] = dir->makeFile("raw24-huge.avi", huge);
  }
  // Deleted by hand because the fixture directory is shared by the suite's tests. The map goes
  // with it, since its paths point into that directory.
  static void TearDownTestSuite() {
    delete dir;
    dir = nullptr;
    clips.clear();
  }
  // GoogleTest builds a new fixture object for each test, so this member puts the FFmpeg backend
  // in place before the test body runs and is destroyed after it.
  platform::ScopedServices installed{platform::servicesWith({.clips = platform::ffmpeg::ffmpegClipBackend()})};

  // Uses at() rather than [] so that a misspelt or unmade clip throws instead of quietly adding an
  // empty path to the map.
  static const std::string& path(const std::string& name) { return clips.at(name); }

  static fixtures::FixtureDir* dir;
  static std::map<std::string, std::string> clips;
};

fixtures::FixtureDir* FfmpegClipsTest::dir = nullptr;
std::map<std::string, std::string> FfmpegClipsTest::clips;

TEST_F(FfmpegClipsTest, AcceptanceTestOnRealFiles) {
  using enum ClipVerdict;
  // The refused clips differ from raw24.avi in one respect each where a format is at fault, so the
  // verdict shows which check caught them. A top-down clip counts as a wrong height because its
  // height is stored as -240.
  const std::pair<const char*, ClipVerdict> cases[] = {
      {"raw24.avi", ACCEPTED},      {"mjpeg.avi", ACCEPTED},   {"mpeg4.avi", ACCEPTED},
      {"mjpeg.mkv", ACCEPTED},      {"raw24-topdown.avi", HEIGHT}, {"raw16.avi", BIT_COUNT},
      {"raw24-321.avi", WIDTH},     {"raw24-239.avi", HEIGHT}, {"audio.avi", CANNOT_OPEN},
      {"notes.txt", CANNOT_OPEN},   {"text.avi", CANNOT_OPEN}, {"empty.avi", CANNOT_OPEN},
      {"cut-header.avi", CANNOT_OPEN}, {"missing.avi", CANNOT_OPEN},
  };
  FileCommands commands(appHost());
  for (const auto& [name, verdict] : cases) {
    SCOPED_TRACE(name);
    // missing.avi is in the table but not in the map, so its path is put together here and names a
    // file that does not exist.
    const std::string file = clips.count(name) ? path(name) : dir->path() + "/" + name;
    const ClipAcceptance acceptance = testClipAcceptance(file);
    EXPECT_EQ(acceptance.verdict, verdict) << clipVerdictName(acceptance.verdict);
    // The command must agree with the acceptance test: 1 for ACCEPTED, 0 for any other verdict.
    EXPECT_EQ(commands.validateClip(file), verdict == ACCEPTED ? 1 : 0);
  }
  // What the refused frames held, as a report on them shows it.
  EXPECT_EQ(testClipAcceptance(path("raw24-topdown.avi")).height, -240);
  EXPECT_EQ(testClipAcceptance(path("raw16.avi")).bitCount, 16);
  EXPECT_EQ(testClipAcceptance(path("raw24-321.avi")).width, 321);
  EXPECT_EQ(testClipAcceptance(path("raw24-239.avi")).height, 239);
}

// Which clips code pictures from others, as the stream and the acceptance
// report it: MPEG-4 in AVI too, whose stored header the demuxer reads again.
TEST_F(FfmpegClipsTest, InterFrameCodecsAreReported) {
  // Raw and MJPEG pictures are coded on their own whatever the container, while MPEG-4, H.264,
  // HEVC and VP9 predict pictures from others. All seven clips must still be accepted: the flag is
  // a report, not a refusal.
  const std::pair<const char*, bool> cases[] = {
      {"raw24.avi", false}, {"mjpeg.avi", false}, {"mjpeg.mkv", false}, {"mpeg4.avi", true},
      {"h264.mp4", true},   {"hevc.mkv", true},   {"vp9.webm", true},
  };
  for (const auto& [name, interFrame] : cases) {
    SCOPED_TRACE(name);
    const ClipAcceptance acceptance = testClipAcceptance(path(name));
    EXPECT_TRUE(acceptance.accepted()) << clipVerdictName(acceptance.verdict);
    EXPECT_EQ(acceptance.interFrame, interFrame);
  }
}

TEST_F(FfmpegClipsTest, NonVideoFilesFailAtTheOpen) {
  ::testing::internal::CaptureStderr();
  for (const char* name : {"audio.avi", "notes.txt", "text.avi", "empty.avi", "cut-header.avi"}) {
    ClipPlayer player;
    EXPECT_EQ(player.open(path(name)), 0) << name;
  }
  ClipPlayer player;
  EXPECT_EQ(player.open(dir->path() + "/missing.avi"), 0);
  // A path is a file name, never a protocol or a URL.
  EXPECT_EQ(player.open("http://127.0.0.1:9/clip.avi"), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");  // the callers decide what to say
}

// Clips named by a keymap file are played without the acceptance test: a
// stream wider or higher than 4096 pixels is refused at the open, before a
// frame buffer is sized by it.
TEST_F(FfmpegClipsTest, OversizedStreamsFailAtTheOpen) {
  const std::pair<const char*, int> cases[] = {
      {"raw24-4096.avi", 1}, {"raw24-4097.avi", 0}, {"raw24-tall.avi", 0}, {"raw24-huge.avi", 0}};
  for (auto [name, opens] : cases) {
    ClipPlayer player;
    EXPECT_EQ(player.open(path(name)), opens) << name;
  }
  ClipPlayer widest;
  ASSERT_EQ(widest.open(path("raw24-4096.avi")), 1);
  ClipFrame frame;
  // Opening at the limit is not enough, so a frame is decoded as well, to show that a 4096 pixel
  // row really comes through at full width.
  ASSERT_TRUE(widest.frameAt(0, frame));
  EXPECT_EQ(frame.header->biWidth, 4096);

  KeySlot slot;
  slot.setClip(path("raw24-huge.avi"));
  EXPECT_EQ(slot.buildThumbnail(), 0);
  EXPECT_EQ(testClipAcceptance(path("raw24-huge.avi")).verdict, ClipVerdict::CANNOT_OPEN);
}

// A named pipe opened for reading waits for a writer; nothing that is no
// regular file is opened at all, not even when a playlist names it.
TEST_F(FfmpegClipsTest, PipesDevicesAndFoldersAreRefusedWithoutWaiting) {
  // The playlist is itself a regular file, but its one segment is a named pipe. A demuxer that
  // followed the entry would block on opening the pipe, so this case ends in CANNOT_OPEN with kind
  // REGULAR, while the other three are refused by their own file kind.
  const std::string pipe = dir->path() + "/pipe.avi", segment = dir->path() + "/segment.ts",
                    folder = dir->path() + "/folder.avi";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(segment.c_str(), 0600), 0);
  std::filesystem::create_directory(folder);
  const std::string text = "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\nsegment.ts\n#EXT-X-ENDLIST\n";
  const std::string playlist = dir->makeFile("list.m3u8", std::vector<uint8_t>(text.begin(), text.end()));
  struct Case {
    std::string path;
    ClipVerdict verdict;
    platform::FileKind kind;
  } cases[] = {
      {pipe, ClipVerdict::NOT_REGULAR_FILE, platform::FileKind::NAMED_PIPE},
      {"/dev/null", ClipVerdict::NOT_REGULAR_FILE, platform::FileKind::CHARACTER_DEVICE},
      {folder, ClipVerdict::NOT_REGULAR_FILE, platform::FileKind::FOLDER},
      {playlist, ClipVerdict::CANNOT_OPEN, platform::FileKind::REGULAR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ClipAcceptance acceptance;
    // Both start at the value that would fail the checks below, so they pass only if the calls
    // inside the lambda really ran and refused the path.
    bool opened = true;
    int thumbnail = 1;
    ASSERT_TRUE(finishesPromptly(
        [&] {
          // The backend itself, as a keymap's clip or a key in a performance reaches it.
          opened = platform::ffmpeg::ffmpegClipBackend()->openStream(c.path) != nullptr;
          KeySlot slot;
          slot.setClip(c.path);
          thumbnail = slot.buildThumbnail();
          acceptance = testClipAcceptance(c.path);
        },
        {pipe, segment}));
    EXPECT_FALSE(opened);
    EXPECT_EQ(thumbnail, 0);
    EXPECT_EQ(acceptance.verdict, c.verdict) << clipVerdictName(acceptance.verdict);
    EXPECT_EQ(acceptance.fileKind, c.kind);
  }
}

TEST_F(FfmpegClipsTest, StreamHeaderGivesRateScaleAndLength) {
  // Rate and scale form a fraction of frames per second and are expected as the file gives them:
  // 30/2 is not reduced to 15/1, and NTSC stays 30000/1001, about 29.97. Length is counted in
  // frames.
  struct Case {
    const char* name;
    uint32_t rate, scale, length;
  } cases[] = {{"raw24.avi", 15, 1, 30},
               {"raw24-30-2.avi", 30, 2, 30},
               {"mjpeg.avi", 15, 1, 60},
               {"mjpeg-ntsc.avi", 30000, 1001, 40},
               {"mjpeg.mkv", 15, 1, 45},
               {"h264.mp4", 15, 1, 60}};
  for (const Case& c : cases) {
    ClipPlayer player;
    ASSERT_EQ(player.open(path(c.name)), 1) << c.name;
    EXPECT_EQ(player.streamInfo.dwRate, c.rate) << c.name;
    EXPECT_EQ(player.streamInfo.dwScale, c.scale) << c.name;
    EXPECT_EQ(player.streamInfo.dwLength, c.length) << c.name;
  }
}

TEST_F(FfmpegClipsTest, RawFramesComeAsStored) {
  struct Case {
    const char* name;
    int width, height, bits;
    // Rows are padded to a multiple of 4 bytes: 321 pixels take 963 bytes and so a stride of 964,
    // while 320 pixels take 960 at 24 bits and 640 at 16 bits without padding.
    size_t stride;
  } cases[] = {{"raw24.avi", 320, 240, 24, 960},
               {"raw24-topdown.avi", 320, -240, 24, 960},
               {"raw16.avi", 320, 240, 16, 640},
               {"raw24-321.avi", 321, 240, 24, 964},
               {"raw24-239.avi", 320, 239, 24, 960}};
  for (const Case& c : cases) {
    ClipPlayer player;
    ASSERT_EQ(player.open(path(c.name)), 1) << c.name;
    ClipFrame frame;
    ASSERT_EQ(player.frameAt(3, frame), 1) << c.name;
    EXPECT_EQ(frame.header->biWidth, c.width) << c.name;
    EXPECT_EQ(frame.header->biHeight, c.height) << c.name;
    EXPECT_EQ(frame.header->biBitCount, c.bits) << c.name;
    // The sign of the height only tells the row order, so it is dropped for the size: a height of
    // -240 at stride 960 still means 230,400 bytes.
    EXPECT_EQ(frame.pixelBytes, c.stride * std::abs(c.height)) << c.name;
    EXPECT_EQ(frame.isStandardFormat(), c.name == std::string("raw24.avi")) << c.name;
    // The checks below read three bytes a pixel, so the 16-bit clip stops here.
    if (c.bits != 24) continue;
    EXPECT_EQ(fixtures::frameNumber(frame), 3) << c.name;
    // The first row in memory is the picture's bottom row when the height is
    // positive, its top row (the numbered half) when negative.
    const uint8_t* first = frame.pixels;
    if (c.height > 0) {
      EXPECT_EQ(first[0], fixtures::FLAT_BLUE) << c.name;
      EXPECT_EQ(first[1], fixtures::FLAT_GREEN) << c.name;
      EXPECT_EQ(first[2], fixtures::FLAT_RED) << c.name;
    } else {
      // Looks at pixel 20 of the top row, where bit 0 of the frame number shows. It is set in 3,
      // and combining the three colour bytes finds it whichever of them carry the light.
      EXPECT_EQ(first[0 + 3 * 20] | first[1 + 3 * 20] | first[2 + 3 * 20], 255) << c.name;  // bit 0 of 3
    }
  }
}

TEST_F(FfmpegClipsTest, CompressedFramesAre24BitBottomUp) {
  for (const char* name : {"mjpeg.avi", "mpeg4.avi", "mjpeg.mkv"}) {
    ClipPlayer player;
    ASSERT_EQ(player.open(path(name)), 1) << name;
    ClipFrame frame;
    ASSERT_EQ(player.frameAt(0, frame), 1) << name;
    EXPECT_TRUE(frame.isStandardFormat()) << name;
    EXPECT_EQ(frame.header->biCompression, platform::BI_RGB);
    // Row 5, pixel 5 from the bottom left, at 320 x 3 = 960 bytes a row: inside the flat area if
    // the picture is bottom-up. The margin of 8 allows for the losses of compression and colour
    // conversion.
    const uint8_t* bottomLeft = frame.pixels + 960 * 5 + 3 * 5;
    EXPECT_NEAR(bottomLeft[0], fixtures::FLAT_BLUE, 8) << name;
    EXPECT_NEAR(bottomLeft[1], fixtures::FLAT_GREEN, 8) << name;
    EXPECT_NEAR(bottomLeft[2], fixtures::FLAT_RED, 8) << name;
  }
}

// Forward steps, repeats, jumps back and far ahead, across key frames.
TEST_F(FfmpegClipsTest, EveryQueryGetsExactlyFrameN) {
  // With a key frame at least every 12 frames, 12, 11, 13 steps back and forth over a group's
  // edge, 25, 24, 23 walks backwards, and 59 to 12 or 0 to 40 jumps far. Repeats such as 0, 0 must
  // not move the decoder on.
  const uint32_t order[] = {0, 0, 1, 2, 5, 4, 30, 31, 59, 12, 11, 13, 25, 24, 23, 50, 7, 58, 59, 0, 40, 3};
  for (const char* name : {"raw24.avi", "mjpeg.avi", "mpeg4.avi", "mjpeg.mkv", "h264.mp4"}) {
    ClipPlayer player;
    ASSERT_EQ(player.open(path(name)), 1) << name;
    for (uint32_t n : order) {
      // The clips differ in length: raw24.avi has 30 frames, so 30, 31, 59 and the like are
      // skipped for it, and mjpeg.mkv has 45.
      if (n >= player.streamInfo.dwLength) continue;
      ClipFrame frame;
      ASSERT_EQ(player.frameAt(n, frame), 1) << name << " frame " << n;
      EXPECT_EQ(fixtures::frameNumber(frame), static_cast<int>(n)) << name;
    }
    // The same player now plays straight through, starting with a jump back from frame 3, so state
    // left over from the scattered queries would show up here.
    for (uint32_t n = 0; n < player.streamInfo.dwLength; ++n) {
      ClipFrame frame;
      ASSERT_EQ(player.frameAt(n, frame), 1) << name << " frame " << n;
      ASSERT_EQ(fixtures::frameNumber(frame), static_cast<int>(n)) << name;
    }
  }
}

TEST_F(FfmpegClipsTest, RandomAccessStaysExact) {
  for (const char* name : {"mpeg4.avi", "h264.mp4", "mjpeg.avi"}) {
    ClipPlayer player;
    ASSERT_EQ(player.open(path(name)), 1) << name;
    // The queries below are drawn modulo 60, so a clip of another length would make them ask for
    // frames that do not exist or miss some.
    ASSERT_EQ(player.streamInfo.dwLength, 60u) << name;
    // A fixed seed gives the same queries on each run, because unsigned arithmetic wraps at 32
    // bits in a defined way. The upper 16 bits are used since the low bits of such a generator
    // repeat quickly. The first step gives 3554416254, whose upper half is 54236, and so frame 56.
    uint32_t seed = 12345;
    for (int i = 0; i < 150; ++i) {
      seed = seed * 1103515245u + 12345u;
      // Mostly small steps either way, sometimes a long jump.
      const uint32_t n = (seed >> 16) % 60;
      ClipFrame frame;
      ASSERT_EQ(player.frameAt(n, frame), 1) << name << " frame " << n;
      ASSERT_EQ(fixtures::frameNumber(frame), static_cast<int>(n)) << name << " query " << i;
    }
  }
}

TEST_F(FfmpegClipsTest, SameFrameAgainIsTheSameBuffer) {
  ClipPlayer player;
  ASSERT_EQ(player.open(path("mpeg4.avi")), 1);
  ClipFrame first, again;
  ASSERT_EQ(player.frameAt(17, first), 1);
  ASSERT_EQ(player.frameAt(17, again), 1);
  // Compares the pointers, not the contents: a repeated query must hand out the frame already held
  // instead of making another.
  EXPECT_EQ(first.header, again.header);
  EXPECT_EQ(fixtures::frameNumber(again), 17);
}

TEST_F(FfmpegClipsTest, BeyondTheLastFrameThereIsNone) {
  ClipPlayer player;
  ASSERT_EQ(player.open(path("mjpeg.avi")), 1);
  ClipFrame frame;
  // Frames count from 0, so 59 is the last of the 60. The null header has to be checked before the
  // next successful query fills the same ClipFrame, and that query shows that the failed ones did
  // the player no harm.
  EXPECT_EQ(player.frameAt(60, frame), 0);
  EXPECT_EQ(player.frameAt(1000, frame), 0);
  EXPECT_EQ(frame.header, nullptr);
  ASSERT_EQ(player.frameAt(2, frame), 1);
  EXPECT_EQ(fixtures::frameNumber(frame), 2);
}

TEST_F(FfmpegClipsTest, TwoDecodersOnOneStreamStayExact) {
  ClipPlayer player;
  ASSERT_EQ(player.open(path("mpeg4.avi")), 1);
  // A second decoder on the player's own stream. The two are asked in turn for neighbouring frames
  // while both jump between the 3 and 40 regions, so a reading position shared between them would
  // give wrong numbers.
  auto second = player.stream->openFrameDecoder();
  ASSERT_NE(second, nullptr);
  for (uint32_t n : {3u, 40u, 4u, 41u, 5u, 42u}) {
    size_t bytes = 0;
    const uint8_t* packed = second->getFrame(n + 1, &bytes);
    ASSERT_NE(packed, nullptr);
    ClipFrame frame;
    ASSERT_EQ(player.frameAt(n, frame), 1);
    EXPECT_EQ(fixtures::frameNumber(frame), static_cast<int>(n));
    // A packed frame is a 40-byte BITMAPINFOHEADER followed by its pixels. This view only points
    // into the second decoder's buffer, which therefore has to stay intact while the player
    // fetches its own frame in between.
    ClipFrame other{reinterpret_cast<const platform::BitmapInfoHeader*>(packed), packed + 40, bytes - 40};
    EXPECT_EQ(fixtures::frameNumber(other), static_cast<int>(n + 1));
  }
}

TEST_F(FfmpegClipsTest, DamagedAndTruncatedFilesNeverCrash) {
  ::testing::internal::CaptureStderr();
  for (const char* name : {"cut-half.avi", "damaged.avi"}) {
    ClipPlayer player;
    // Both open: the damage lies past the headers, in the pictures.
    if (!player.open(path(name))) {
      // Recorded without leaving the test, so that the other file is still tried.
      ADD_FAILURE() << name << " no longer opens";
      continue;
    }
    int decoded = 0;
    // The second pass starts by jumping back to frame 0 after the damage has been met. The three
    // queries beyond the declared length take in the end of the stream too.
    for (int pass = 0; pass < 2; ++pass) {
      for (uint32_t n = 0; n < player.streamInfo.dwLength + 3; ++n) {
        ClipFrame frame;
        // A frame that cannot be decoded may be refused, but one that is handed out must have the
        // standard format.
        if (!player.frameAt(n, frame)) continue;
        ++decoded;
        ASSERT_TRUE(frame.isStandardFormat()) << name;
      }
    }
    EXPECT_GT(decoded, 0) << name;
  }
  // The decoding library's complaints about broken data must not reach the standard error output
  // either.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  // The undamaged first half of a cut file plays as before.
  ClipPlayer player;
  ASSERT_EQ(player.open(path("cut-half.avi")), 1);
  for (uint32_t n : {0u, 10u, 3u}) {
    ClipFrame frame;
    ASSERT_EQ(player.frameAt(n, frame), 1);
    EXPECT_EQ(fixtures::frameNumber(frame), static_cast<int>(n));
  }
}

TEST_F(FfmpegClipsTest, PlaysByTheClock) {
  platform::ManualClock clock;
  // Declared after the clock it points to, so it is destroyed first and the installed services do
  // not outlive the clock.
  platform::ScopedServices clocked(platform::servicesWith({.programClock = &clock}));
  ClipPlayer player;
  clock.ms = 1000;
  ASSERT_EQ(player.openAndStart(path("mjpeg.avi")), 1);
  // The clip runs at 15 frames a second from 1000 ms. At 3500 ms, 2.5 s have passed and 37.5
  // rounds down to 37; at 3533 ms it is 37.995, still 37. Its 60 frames last 4000 ms, so the last
  // entry is one whole round later and shows frame 37 again.
  const std::pair<int32_t, int> expected[] = {{1000, 0}, {3500, 37}, {3533, 37}, {1000 + 4000 + 2500, 7 + 30}};
  for (const auto& [ms, n] : expected) {
    clock.ms = ms;
    ClipFrame frame;
    ASSERT_EQ(player.currentFrame(frame), 1);
    EXPECT_EQ(fixtures::frameNumber(frame), n) << ms;
  }
}

TEST_F(FfmpegClipsTest, ThumbnailsOfRealClips) {
  for (const char* name : {"raw24.avi", "mjpeg.avi"}) {
    KeySlot slot;
    slot.hasClip = true;
    slot.clipPath = path(name);
    ASSERT_EQ(slot.buildThumbnail(), 1) << name;
    const platform::BitmapInfoHeader* info = nullptr;
    const uint8_t* pixels = nullptr;
    ASSERT_EQ(slot.getThumbnail(info, pixels), 1);
    // The thumbnail's bottom half is the flat colour (exact for raw).
    const int tolerance = name == std::string("raw24.avi") ? 0 : 6;
    for (int row = 0; row < 11; ++row) {
      // A thumbnail row is 96 bytes, or 32 pixels of three bytes, and 3 * 16 picks the pixel at
      // column 16. Rows are stored from the bottom up, so rows 0 to 10 lie in the flat half.
      const uint8_t* p = pixels + row * 96 + 3 * 16;
      EXPECT_NEAR(p[0], fixtures::FLAT_BLUE, tolerance) << name << " row " << row;
      EXPECT_NEAR(p[1], fixtures::FLAT_GREEN, tolerance) << name << " row " << row;
      EXPECT_NEAR(p[2], fixtures::FLAT_RED, tolerance) << name << " row " << row;
    }
  }
  // Another size is averaged over what the frame holds; top-down gets none.
  KeySlot wide;
  wide.hasClip = true;
  wide.clipPath = path("raw24-321.avi");
  EXPECT_EQ(wide.buildThumbnail(), 1);
  KeySlot topDown;
  topDown.hasClip = true;
  topDown.clipPath = path("raw24-topdown.avi");
  // The refusal must also leave no thumbnail behind in the slot.
  EXPECT_EQ(topDown.buildThumbnail(), 0);
  EXPECT_EQ(topDown.thumbnail, nullptr);
}

}  // namespace
