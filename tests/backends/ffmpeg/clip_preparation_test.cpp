// Videos of many kinds made with the ffmpeg command, prepared into clips and
// looked at as the instrument would: the acceptance test, then the picture.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "backends/ffmpeg/ffmpeg_clip_backend.h"
#include "backends/ffmpeg/ffmpeg_clip_preparer.h"
#include "clips/clip_acceptance.h"
#include "clips/clip_facts.h"
#include "clips/clip_frame.h"
#include "clips/clip_player.h"
#include "files/clip_preparation.h"
#include "ffmpeg_command.h"
#include "pipe_watchdog.h"
#include "platform/clip_preparer.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "platform/video_stream.h"

namespace fs = std::filesystem;
using platform::ClipFit;
using platform::PrepareStatus;

namespace {

fs::path g_sources;

std::string source(const std::string& name) { return (g_sources / name).string(); }

// A black picture with one red box; the box's centre is the marker.
std::string boxed(int w, int h, int bx, int by, int bw, int bh) {
  return "-f lavfi -i color=black:size=" + std::to_string(w) + "x" + std::to_string(h) +
         ":rate=30:duration=2 -vf drawbox=x=" + std::to_string(bx) + ":y=" + std::to_string(by) +
         ":w=" + std::to_string(bw) + ":h=" + std::to_string(bh) + ":color=red:t=fill ";
}

// Containers and elementary streams that tell the picture size only in the
// pictures themselves. 4:3, the marker at (120, 90) of 320x240; 2 s at 30/s.
const char* const CONTAINER_SOURCES[] = {"camera.MTS", "camera.m2ts", "broadcast.ts", "raw.h264", "raw.264",
                                         "raw.hevc",   "program.mpg", "dvd.vob",      "part2.mp4", "phone.3gp"};

void makeContainerSources() {
  const std::string picture = boxed(160, 120, 40, 30, 40, 30);
  const std::string h264 = picture + "-c:v libx264 -pix_fmt yuv420p ";
  const std::string mpeg2 = picture + "-c:v mpeg2video -q:v 3 ";
  const std::string part2 = picture + "-c:v mpeg4 -q:v 3 ";
  // Camcorders write 192-byte packets; broadcasts 188.
  ffmpeg(h264 + "-f mpegts -mpegts_m2ts_mode 1 " + source("camera.MTS"));
  ffmpeg(h264 + "-f mpegts -mpegts_m2ts_mode 1 " + source("camera.m2ts"));
  ffmpeg(h264 + "-f mpegts " + source("broadcast.ts"));
  ffmpeg(h264 + "-f h264 " + source("raw.h264"));
  ffmpeg(h264 + "-f h264 " + source("raw.264"));
  ffmpeg(picture + "-c:v libx265 -x265-params log-level=none -pix_fmt yuv420p -f hevc " + source("raw.hevc"));
  ffmpeg(mpeg2 + "-f mpeg " + source("program.mpg"));
  ffmpeg(mpeg2 + "-f vob " + source("dvd.vob"));
  ffmpeg(part2 + source("part2.mp4"));
  ffmpeg(part2 + source("phone.3gp"));
}

std::vector<uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

void makeUndecodableSources() {
  // An MPEG-TS whose video packets lost their payload: the programme table
  // names an H.264 stream, nothing tells its size.
  ffmpeg("-f lavfi -i testsrc2=size=160x120:rate=30:duration=1 -c:v libx264 -f mpegts " + source("sizeless.ts"));
  std::vector<uint8_t> ts = readBytes(source("sizeless.ts"));
  ASSERT_EQ(ts.size() % 188, 0u);
  for (size_t packet = 0; packet < ts.size(); packet += 188) {
    const int pid = ((ts[packet + 1] & 0x1f) << 8) | ts[packet + 2];
    if (pid != 0x100) continue;  // ffmpeg's first elementary stream
    const size_t payload = (ts[packet + 3] & 0x20) ? 5 + ts[packet + 4] : 4;
    std::fill(ts.begin() + static_cast<ptrdiff_t>(std::min<size_t>(packet + payload, packet + 188)),
              ts.begin() + static_cast<ptrdiff_t>(packet + 188), 0);
  }
  writeBytes(source("sizeless.ts"), ts);
  // A raw AVI declaring 20000x20000 pixels, more than FFmpeg decodes.
  ffmpeg("-f lavfi -i testsrc2=size=16x16:rate=5:duration=1 -c:v rawvideo -pix_fmt bgr24 " + source("huge.avi"));
  std::vector<uint8_t> avi = readBytes(source("huge.avi"));
  const std::string strf = "strf";
  const auto at = std::search(avi.begin(), avi.end(), strf.begin(), strf.end());
  ASSERT_NE(at, avi.end());
  const int32_t side = 20000;
  std::memcpy(&*at + 8 + 4, &side, 4);
  std::memcpy(&*at + 8 + 8, &side, 4);
  writeBytes(source("huge.avi"), avi);
}

// The chunks of a RIFF file: each one's tag and where its data starts.
std::vector<std::pair<std::string, size_t>> riffChunks(const std::vector<uint8_t>& riff) {
  std::vector<std::pair<std::string, size_t>> chunks;
  for (size_t at = 12; at + 8 <= riff.size();) {
    const size_t size = riff[at + 4] | riff[at + 5] << 8 | riff[at + 6] << 16 | size_t{riff[at + 7]} << 24;
    chunks.emplace_back(std::string(reinterpret_cast<const char*>(riff.data() + at), 4), at + 8);
    at += 8 + size + (size & 1);
  }
  return chunks;
}

// Animated WebPs: moving.webp's pictures at other paces, and broken ones.
void makeWebpSources() {
  // 100 ms each but the fifth, held 1.5 s; the encoder gives the last 380 ms.
  ffmpeg("-f lavfi -i testsrc2=size=160x120:rate=10:duration=2 -vf \"select='lt(n,5)+eq(n,19)'\" -vsync vfr "
         "-loop 0 " + source("held.webp"));
  const std::vector<uint8_t> moving = readBytes(source("moving.webp"));
  std::vector<uint8_t> flashing = moving, broken = moving, vast = moving;
  size_t lastFrame = 0;
  for (const auto& [tag, data] : riffChunks(moving)) {
    if (tag != "ANMF") continue;
    std::fill_n(flashing.begin() + static_cast<ptrdiff_t>(data) + 12, 3, 0);  // shown 0 ms
    lastFrame = data;
  }
  ASSERT_NE(lastFrame, 0u);
  writeBytes(source("flashing.webp"), flashing);
  // The last picture's VP8 data is garbage past its first 20 bytes (VP8's
  // own header and some); the chunks around it stay whole. Its chunks come
  // after the frame's 16 bytes of place, size and time.
  const std::vector<uint8_t> frame(moving.begin() + static_cast<ptrdiff_t>(lastFrame) + 4, moving.end());
  size_t vp8 = 0, vp8Size = 0;
  for (const auto& [tag, data] : riffChunks(frame))
    if (tag == "VP8 ") {
      vp8 = lastFrame + 4 + data;
      vp8Size = frame[data - 4] | frame[data - 3] << 8 | frame[data - 2] << 16 | size_t{frame[data - 1]} << 24;
    }
  ASSERT_GT(vp8Size, 100u);
  std::fill_n(broken.begin() + static_cast<ptrdiff_t>(vp8) + 20, vp8Size - 20, 0xa5);
  writeBytes(source("broken.webp"), broken);
  // A canvas of 16384x16384 (the VP8X chunk's sides, less one, 24 bits each).
  for (size_t side : {24u, 27u}) {
    vast[side] = 0xff;
    vast[side + 1] = 0x3f;
    vast[side + 2] = 0;
  }
  writeBytes(source("vast.webp"), vast);
  writeBytes(source("cut.webp"),
             std::vector<uint8_t>(moving.begin(), moving.begin() + static_cast<ptrdiff_t>(moving.size() * 6 / 10)));
}

// Still pictures with old.avi's marker at (160, 120) of 640x480, and hd.mp4's
// at 1280x720; animated ones of 5 moving pictures; a PNG whose chunks after
// its header are garbage.
void makePictureSources() {
  const std::string still = boxed(640, 480, 120, 90, 80, 60) + "-frames:v 1 -update 1 ";
  for (const char* name : {"picture.png", "picture.jpg", "picture.bmp", "picture.webp"}) ffmpeg(still + source(name));
  // A logo: the marker opaque on a transparent background that keeps white.
  ffmpeg("-f lavfi -i color=white@0.0:size=640x480,format=rgba -f lavfi -i color=red:size=80x60,format=rgba "
         "-filter_complex '[0][1]overlay=x=120:y=90:format=auto,format=rgba' -frames:v 1 -update 1 " +
         source("logo.png"));
  const std::string wide = boxed(1280, 720, 260, 140, 120, 80) + "-frames:v 1 -update 1 ";
  ffmpeg(wide + source("wide.png"));
  ffmpeg(wide + source("wide.jpg"));
  ffmpeg(wide + "'" + source("ｶﾒﾗ roll 1.png") + "'");
  const std::string moving = "-f lavfi -i testsrc2=size=160x120:rate=5:duration=1 ";
  ffmpeg(moving + "-plays 0 -f apng " + source("moving.apng"));
  ffmpeg(moving + "-loop 0 " + source("moving.webp"));
  makeWebpSources();
  // A phone's portrait photo: stored 640x480 with the marker in the top-left
  // corner, and an EXIF orientation of 6 (turn a quarter clockwise to show).
  ffmpeg("-f lavfi -i color=black:size=640x480 -vf drawbox=x=0:y=0:w=120:h=80:color=red:t=fill -frames:v 1 "
         "-update 1 " + source("landscape.jpg"));
  std::vector<uint8_t> jpeg = readBytes(source("landscape.jpg"));
  const uint8_t exif[] = {0xff, 0xe1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0x00, 0x2a, 0, 0, 0, 8,
                          0x00, 0x01, 0x01, 0x12, 0x00, 0x03, 0, 0, 0, 1, 0x00, 0x06, 0, 0, 0, 0, 0, 0};
  jpeg.insert(jpeg.begin() + 2, std::begin(exif), std::end(exif));  // right after the start-of-image marker
  writeBytes(source("portrait.jpg"), jpeg);
  std::vector<uint8_t> png = readBytes(source("picture.png"));
  ASSERT_GT(png.size(), 100u);
  std::fill(png.begin() + 33, png.end() - 12, 0x5a);  // after the signature and IHDR, up to IEND
  writeBytes(source("damaged.png"), png);
}

void makeSources() {
  // 1280x720, marker at (320, 180): the middle of the top-left quadrant.
  ffmpeg(boxed(1280, 720, 260, 140, 120, 80) + "-c:v libx264 -pix_fmt yuv420p " + source("hd.mp4"));
  // Stored 1080x1920 with the marker in its top-left quadrant, with
  // rotation metadata.
  ffmpeg(boxed(1080, 1920, 200, 400, 140, 160) + "-c:v libx264 -pix_fmt yuv420p " + source("upright.mp4"));
  ffmpeg("-i " + source("upright.mp4") + " -c copy -metadata:s:v:0 rotate=90 " + source("phone.mp4"));
  // DVD 16:9 stored as 720x576 with wide pixels (64:45): shown 1024x576,
  // the marker at shown (256, 144), stored (180, 144).
  ffmpeg("-f lavfi -i color=black:size=720x576:rate=30:duration=2 -vf "
         "drawbox=x=140:y=114:w=80:h=60:color=red:t=fill,setsar=64/45 -c:v mpeg2video -q:v 3 -f vob " +
         source("anamorphic.vob"));
  // 10:1, the marker at (1120, 60): the fill keeps x 1040..1359 as it is.
  ffmpeg(boxed(2400, 240, 1100, 40, 40, 40) + "-c:v libx264 -pix_fmt yuv420p " + source("banner.mp4"));
  // 4:3 MJPEG: the marker at (160, 120).
  ffmpeg(boxed(640, 480, 120, 90, 80, 60) + "-c:v mjpeg -q:v 3 " + source("old.avi"));
  // Frames kept at uneven times: 4 s of video with 70 pictures.
  ffmpeg("-f lavfi -i testsrc2=size=640x360:rate=30:duration=4 -vf \"select='lt(n,30)+not(mod(n,3))'\" -vsync vfr "
         "-c:v libx264 -pix_fmt yuv420p " + source("vfr.mp4"));
  ffmpeg("-f lavfi -i testsrc=size=200x150:rate=10:duration=2 " + source("anim.gif"));
  ffmpeg("-f lavfi -i testsrc2=size=640x360:rate=25:duration=2 -f lavfi -i sine=duration=2 -c:v libx264 "
         "-pix_fmt yuv420p -c:a aac -shortest " + source("talk.mp4"));
  ffmpeg("-f lavfi -i sine=duration=1 " + source("song.m4a"));
  std::ofstream(source("notes.txt")) << "not a video\n";
  // Cut at 60%: with the index in front what is there still decodes; with
  // the index at the end nothing can be read.
  ffmpeg("-f lavfi -i testsrc2=size=640x360:rate=25:duration=4 -c:v libx264 -pix_fmt yuv420p -movflags +faststart " +
         source("front.mp4"));
  ffmpeg("-f lavfi -i testsrc2=size=640x360:rate=25:duration=4 -c:v libx264 -pix_fmt yuv420p " + source("back.mp4"));
  for (const char* name : {"front.mp4", "back.mp4"}) {
    const fs::path whole = source(name);
    const std::string cut = source(std::string("cut-") + name);
    fs::copy_file(whole, cut, fs::copy_options::overwrite_existing);
    fs::resize_file(cut, fs::file_size(whole) * 6 / 10);
  }
  ffmpeg("-f lavfi -i color=gray:size=4200x64:rate=1:duration=1 -c:v libx264 -pix_fmt yuv420p " + source("wide.mp4"));
  // hd.mp4's picture at 8K, three frames: H.264 (which decodes only at full
  // size) and MPEG-4 Part 2 (which decodes at a reduced size).
  const std::string eightK = "-f lavfi -i color=black:size=7680x4320:rate=30:duration=0.1 -vf "
                             "drawbox=x=1560:y=840:w=720:h=480:color=red:t=fill ";
  ffmpeg(eightK + "-c:v libx264 -preset ultrafast -pix_fmt yuv420p " + source("8k.mp4"));
  ffmpeg(eightK + "-c:v mpeg4 -q:v 5 " + source("8k-part2.mp4"));
  makeContainerSources();
  makeUndecodableSources();
  makePictureSources();
}

// The pictures of a copy as the clip player sees them: 24-bit BGR, bottom row first.
class Copy {
 public:
  explicit Copy(const std::string& path) {
    stream_ = platform::ffmpeg::ffmpegClipBackend()->openStream(path);
    if (stream_) {
      stream_->info(info);
      decoder_ = stream_->openFrameDecoder();
    }
  }
  // r, g, b of pixel (x, y), y from the top, of frame n.
  std::array<int, 3> pixel(uint32_t n, int x, int y) {
    const uint8_t* frame = decoder_ ? decoder_->getFrame(n, nullptr) : nullptr;
    if (!frame) return {-1, -1, -1};
    const uint8_t* p = frame + 40 + (239 - y) * 960 + x * 3;
    return {p[2], p[1], p[0]};
  }
  double seconds() const { return info.dwRate ? double(info.dwLength) * info.dwScale / info.dwRate : 0; }
  platform::StreamInfo info;

 private:
  std::unique_ptr<platform::VideoStream> stream_;
  std::unique_ptr<platform::FrameDecoder> decoder_;
};

bool isRed(const std::array<int, 3>& c) { return c[0] > 170 && c[1] < 70 && c[2] < 70; }
bool isBlack(const std::array<int, 3>& c) { return c[0] >= 0 && c[0] < 40 && c[1] < 40 && c[2] < 40; }

class ClipPreparationTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string pattern = (fs::temp_directory_path() / "velvamix-prepare-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    g_sources = pattern;
    makeSources();
  }
  static void TearDownTestSuite() { fs::remove_all(g_sources); }
  void SetUp() override {
    folder = (g_sources / ("out-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
                 .string();
  }
  void TearDown() override {
    fs::remove_all(folder);
  }

  // Prepares and checks what every copy must be.
  ClipPreparation prepare(const std::string& name, ClipFit fit = ClipFit::FILL,
                          const platform::PrepareProgress& progress = {}) {
    platform::PrepareSettings settings;
    settings.fit = fit;
    ClipPreparation copy = prepareClipCopy(source(name), folder, settings, progress);
    if (copy.status == PrepareStatus::PREPARED) {
      EXPECT_TRUE(testClipAcceptance(copy.clipPath).accepted()) << copy.clipPath;
    }
    return copy;
  }
  size_t filesInFolder() const {
    std::error_code error;
    if (!fs::exists(folder, error)) return 0;
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), {}));
  }

  std::string folder;
  platform::ScopedServices installed{platform::servicesWith(
      {.clips = platform::ffmpeg::ffmpegClipBackend(), .clipPreparer = platform::ffmpeg::ffmpegClipPreparer()})};
};

TEST_F(ClipPreparationTest, EachFitPutsTheMarkerWhereItsGeometrySays) {
  struct Case {
    const char* name;
    ClipFit fit;
    int markerX, markerY;  // where the marker's middle lands
    int blackX, blackY;    // a point that must stay black (bars, background)
  };
  const Case cases[] = {
      // 1280x720 fill: 427x240, 53 columns cut each side.
      {"hd.mp4", ClipFit::FILL, 54, 60, 270, 200},
      // fit: 320x180 with 30-row bars.
      {"hd.mp4", ClipFit::FIT, 80, 75, 160, 10},
      {"hd.mp4", ClipFit::STRETCH, 80, 60, 240, 180},
      // Players (ffmpeg's own autorotate among them) show this tag turned a
      // quarter counter-clockwise: stored (270, 480) is (480, 809) of
      // 1920x1080; fill makes that 427x240 less 53 columns, fit 320x180.
      {"phone.mp4", ClipFit::FILL, 53, 180, 266, 60},
      {"phone.mp4", ClipFit::FIT, 80, 165, 160, 10},
      // Wide pixels count as wide: as hd.mp4.
      {"anamorphic.vob", ClipFit::FILL, 54, 60, 270, 200},
      {"anamorphic.vob", ClipFit::FIT, 80, 75, 160, 10},
      {"banner.mp4", ClipFit::FILL, 80, 60, 240, 180},
      // 4:3 needs no cropping or bars: the same picture for every fit.
      {"old.avi", ClipFit::FILL, 80, 60, 240, 180},
      {"old.avi", ClipFit::FIT, 80, 60, 240, 180},
      {"old.avi", ClipFit::STRETCH, 80, 60, 240, 180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + platform::clipFitName(c.fit));
    const ClipPreparation copy = prepare(c.name, c.fit);
    ASSERT_EQ(copy.status, PrepareStatus::PREPARED) << copy.reason;
    Copy clip(copy.clipPath);
    EXPECT_TRUE(isRed(clip.pixel(0, c.markerX, c.markerY)));
    EXPECT_TRUE(isBlack(clip.pixel(0, c.blackX, c.blackY)));
    EXPECT_EQ(clip.info.dwRate / clip.info.dwScale, 30u);
  }
}

// However long and thin the picture, the scaler makes at most twice the
// pixels of a clip (a 16384x8 source filled could be scaled to 491520x240
// before its middle is cut out).
TEST(PrepareGeometryTest, TheScalerMakesNoPictureFarLargerThanAClip) {
  struct Shape {
    int width, height, sarNum, sarDen;
    double rotation;
  };
  const Shape shapes[] = {{1280, 720, 1, 1, 0},   {1080, 1920, 1, 1, -90}, {720, 576, 64, 45, 0},
                          {16384, 8, 1, 1, 0},    {8, 8192, 1, 1, 0},      {16384, 8, 1, 1, 90},
                          {7680, 4320, 1, 1, 180}, {321, 239, 1, 1, 0}};
  for (const Shape& shape : shapes) {
    for (ClipFit fit : {ClipFit::FILL, ClipFit::FIT, ClipFit::STRETCH}) {
      const auto geometry = platform::ffmpeg::prepareGeometry(shape.width, shape.height, shape.sarNum, shape.sarDen,
                                                              shape.rotation, fit);
      SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) + " " +
                   platform::clipFitName(fit) + ": " + geometry.filterChain);
      int w = 0, h = 0;
      const size_t scale = geometry.filterChain.find("scale=w=");
      ASSERT_NE(scale, std::string::npos);
      ASSERT_EQ(std::sscanf(geometry.filterChain.c_str() + scale, "scale=w=%d:h=%d", &w, &h), 2);
      EXPECT_LE(static_cast<long>(w) * h, 2 * 320L * 240);
    }
  }
}

TEST_F(ClipPreparationTest, VariableRateGifAndSoundSourcesKeepTheirLength) {
  struct Case {
    const char* name;
    double seconds;
  };
  for (const Case& c : {Case{"vfr.mp4", 4.0}, Case{"anim.gif", 2.0}, Case{"talk.mp4", 2.0}}) {
    SCOPED_TRACE(c.name);
    const ClipPreparation copy = prepare(c.name);
    ASSERT_EQ(copy.status, PrepareStatus::PREPARED) << copy.reason;
    Copy clip(copy.clipPath);
    EXPECT_NEAR(clip.seconds(), c.seconds, 0.1);
  }
}

TEST_F(ClipPreparationTest, ContainersThatTellTheSizeOnlyInThePicturesPrepare) {
  for (const char* name : CONTAINER_SOURCES) {
    SCOPED_TRACE(name);
    const ClipPreparation copy = prepare(name);
    ASSERT_EQ(copy.status, PrepareStatus::PREPARED) << copy.reason;
    Copy clip(copy.clipPath);
    EXPECT_TRUE(isRed(clip.pixel(0, 120, 90)));
    EXPECT_TRUE(isBlack(clip.pixel(0, 240, 180)));
    EXPECT_EQ(clip.info.dwRate / clip.info.dwScale, 30u);
    EXPECT_NEAR(clip.seconds(), 2.0, 0.1);
  }
}

// No limit of the preparation's own: 8K (decoded at full size, or at a
// reduced one) and a picture wider than a clip may be.
TEST_F(ClipPreparationTest, PicturesOfAnySizeTheDecoderTakesPrepare) {
  struct Case {
    const char* name;
    bool marked;  // the marker of hd.mp4, where the fill puts it
  };
  for (const Case& c : {Case{"8k.mp4", true}, Case{"8k-part2.mp4", true}, Case{"wide.mp4", false}}) {
    SCOPED_TRACE(c.name);
    const ClipPreparation copy = prepare(c.name);
    ASSERT_EQ(copy.status, PrepareStatus::PREPARED) << copy.reason;
    Copy clip(copy.clipPath);
    EXPECT_GE(clip.info.dwLength, 1u);
    if (c.marked) {
      EXPECT_TRUE(isRed(clip.pixel(0, 54, 60)));
      EXPECT_TRUE(isBlack(clip.pixel(0, 270, 200)));
    }
  }
}

TEST_F(ClipPreparationTest, WhatIsNoUsableVideoFailsAndWritesNothing) {
  struct Case {
    const char* name;
    PrepareStatus status;
    const char* reason;  // a part of the reason, when it has its own
  };
  const Case cases[] = {
      {"notes.txt", PrepareStatus::NOT_A_VIDEO, ""},
      {"song.m4a", PrepareStatus::NOT_A_VIDEO, ""},
      {"cut-back.mp4", PrepareStatus::NOT_A_VIDEO, ""},
      {"missing.mp4", PrepareStatus::NOT_A_VIDEO, ""},
      {"sizeless.ts", PrepareStatus::DAMAGED, "picture size cannot be found"},
      {"huge.avi", PrepareStatus::TOO_LARGE, "too large to decode (20000x20000)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ClipPreparation copy = prepare(c.name);
    EXPECT_EQ(copy.status, c.status) << copy.reason;
    EXPECT_FALSE(copy.reason.empty());
    EXPECT_NE(copy.reason.find(c.reason), std::string::npos) << copy.reason;
    EXPECT_EQ(filesInFolder(), 0u);
  }
}

// Both the copy's maker and the preparer behind it refuse a pipe at once,
// saying what it is.
TEST_F(ClipPreparationTest, APipeIsRefusedWithoutWaiting) {
  const std::string pipe = source("pipe.mp4");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  ClipPreparation copy;
  platform::PrepareResult made;
  const std::string output = (g_sources / "pipe-copy.avi").string();
  ASSERT_TRUE(finishesPromptly(
      [&] {
        copy = prepare("pipe.mp4");
        made = platform::ffmpeg::ffmpegClipPreparer()->prepare(pipe, output, {}, {});
      },
      {pipe}));
  fs::remove(pipe);
  fs::remove(output);
  EXPECT_EQ(copy.status, PrepareStatus::NOT_A_VIDEO);
  EXPECT_EQ(copy.reason, "not a regular file: a named pipe");
  EXPECT_EQ(made.status, PrepareStatus::NOT_A_VIDEO);
  EXPECT_EQ(made.reason, "not a regular file: a named pipe");
  EXPECT_EQ(filesInFolder(), 0u);
}

TEST_F(ClipPreparationTest, ATruncatedFileIsPreparedFromWhatDecodes) {
  const ClipPreparation copy = prepare("cut-front.mp4");
  ASSERT_EQ(copy.status, PrepareStatus::PREPARED) << copy.reason;
  Copy clip(copy.clipPath);
  EXPECT_GT(clip.seconds(), 0.5);
  EXPECT_LT(clip.seconds(), 3.5);
}

TEST_F(ClipPreparationTest, AnUnchangedSourceReusesItsCopyAndAChangeMakesANewOne) {
  const ClipPreparation first = prepare("old.avi");
  ASSERT_EQ(first.status, PrepareStatus::PREPARED);
  EXPECT_FALSE(first.reused);
  EXPECT_EQ(fs::path(first.clipPath).parent_path(), fs::path(folder));
  EXPECT_EQ(fs::path(first.clipPath).filename().string().rfind("old-", 0), 0u);
  const auto written = fs::last_write_time(first.clipPath);

  int calls = 0;
  const ClipPreparation again = prepare("old.avi", ClipFit::FILL, [&](double) { return ++calls, true; });
  EXPECT_TRUE(again.reused);
  EXPECT_EQ(again.clipPath, first.clipPath);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(fs::last_write_time(first.clipPath), written);

  // Other settings, or a touched source, make another copy.
  EXPECT_NE(prepare("old.avi", ClipFit::FIT).clipPath, first.clipPath);
  fs::last_write_time(source("old.avi"), fs::file_time_type::clock::now());
  const ClipPreparation touched = prepare("old.avi");
  EXPECT_FALSE(touched.reused);
  EXPECT_NE(touched.clipPath, first.clipPath);
}

// Leftovers of ours from a crash go when the folder is written to; a pipe
// with the copy's name is no clip and stays as it is.
TEST_F(ClipPreparationTest, OldLeftoversGoAndAPipeNamedLikeTheCopyIsLeftAlone) {
  fs::create_directories(folder);
  const std::string old = folder + "/.gone-01234567.avi.velvamix-tmp.Ab12Cd";
  const std::string young = folder + "/.busy-01234567.avi.velvamix-tmp.Ab12Cd";
  std::ofstream(old) << "x";
  std::ofstream(young) << "x";
  const auto now = fs::file_time_type::clock::now();
  fs::last_write_time(old, now - std::chrono::hours(48));
  fs::last_write_time(young, now - std::chrono::hours(1));
  const ClipPreparation made = prepare("old.avi");
  ASSERT_EQ(made.status, PrepareStatus::PREPARED) << made.reason;
  EXPECT_FALSE(fs::exists(old));
  EXPECT_TRUE(fs::exists(young));

  const std::string pipe = preparedClipPath(folder, source("hd.mp4"), platform::PrepareSettings{});
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  const ClipPreparation refused = prepare("hd.mp4");
  EXPECT_EQ(refused.status, PrepareStatus::WRITE_FAILED);
  EXPECT_NE(refused.reason.find("device or a pipe"), std::string::npos) << refused.reason;
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_EQ(filesInFolder(), 3u) << "the copy, the young leftover and the pipe";
}

TEST_F(ClipPreparationTest, CancelLeavesNothingBehind) {
  for (const char* name : {"hd.mp4", "moving.webp"}) {
    SCOPED_TRACE(name);
    int calls = 0;
    const ClipPreparation copy = prepare(name, ClipFit::FILL, [&](double) { return ++calls < 3; });
    EXPECT_EQ(copy.status, PrepareStatus::CANCELLED);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(filesInFolder(), 0u);
  }
}

TEST_F(ClipPreparationTest, AFullDiskFailsWithTheReasonAndLeavesNothing) {
  fs::create_directories(folder);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
    rlimit limit{64 * 1024, 64 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    platform::PrepareSettings settings;
    const ClipPreparation copy = prepareClipCopy(source("hd.mp4"), folder, settings, {});
    _exit(copy.status == PrepareStatus::WRITE_FAILED && !copy.reason.empty() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(filesInFolder(), 0u);
}

// The mean r, g, b of the 9x9 pixels around (x, y), y from the top, of a
// 24-bit bottom-up frame as the player hands it out.
std::array<int, 3> regionColour(const ClipFrame& frame, int x, int y) {
  std::array<int, 3> sum{0, 0, 0};
  const int height = frame.header->biHeight;
  const int stride = (frame.header->biWidth * 3 + 3) & ~3;
  for (int dy = -4; dy <= 4; ++dy)
    for (int dx = -4; dx <= 4; ++dx) {
      const uint8_t* p = frame.pixels + (height - 1 - (y + dy)) * stride + (x + dx) * 3;
      sum = {sum[0] + p[2], sum[1] + p[1], sum[2] + p[0]};
    }
  return {sum[0] / 81, sum[1] / 81, sum[2] / 81};
}

// A still becomes a clip of its one picture: a key held any time shows that
// picture, shaped by the fit as a video would be.
TEST_F(ClipPreparationTest, StillPicturesBecomeClipsThatShowThePicture) {
  struct Case {
    const char* name;
    ClipFit fit;
    int markerX, markerY;
    int blackX, blackY;
  };
  const Case cases[] = {
      {"picture.png", ClipFit::FILL, 80, 60, 240, 180},  {"picture.jpg", ClipFit::FILL, 80, 60, 240, 180},
      {"picture.bmp", ClipFit::FILL, 80, 60, 240, 180},  {"picture.webp", ClipFit::FILL, 80, 60, 240, 180},
      {"logo.png", ClipFit::FILL, 80, 60, 240, 180},
      {"wide.png", ClipFit::FIT, 80, 75, 160, 10},       {"wide.jpg", ClipFit::FILL, 54, 60, 270, 200},
      {"wide.png", ClipFit::STRETCH, 80, 60, 240, 180},
      // Shown 480x640 as its EXIF says, fitted 180x240 in the middle: the
      // marker in the top-right corner; where it is stored lies in a bar.
      {"portrait.jpg", ClipFit::FIT, 235, 22, 30, 20},   {"landscape.jpg", ClipFit::FIT, 30, 20, 235, 22},
  };
  platform::ManualClock clock;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + platform::clipFitName(c.fit));
    const ClipPreparation copy = prepare(c.name, c.fit);
    ASSERT_EQ(copy.status, PrepareStatus::PREPARED) << copy.reason;
    ClipPlayer player;
    player.clock = &clock;
    clock.ms = 1000;
    ASSERT_EQ(player.openAndStart(copy.clipPath), 1);
    EXPECT_EQ(player.streamInfo.dwLength, 1u);
    for (int32_t ms : {1000, 1017, 1040, 5000, 987654}) {
      SCOPED_TRACE(ms);
      clock.ms = ms;
      ClipFrame frame;
      ASSERT_EQ(player.currentFrame(frame), 1);
      EXPECT_TRUE(isRed(regionColour(frame, c.markerX, c.markerY)));
      EXPECT_TRUE(isBlack(regionColour(frame, c.blackX, c.blackY)));
    }
  }
}

// The pictures of a clip, frame by frame, as the player hands them out.
std::vector<std::vector<uint8_t>> clipPictures(const std::string& path) {
  std::vector<std::vector<uint8_t>> pictures;
  ClipPlayer player;
  if (player.open(path) != 1) return pictures;
  for (uint32_t n = 0; n < player.streamInfo.dwLength; ++n) {
    ClipFrame frame;
    if (player.frameAt(n, frame) != 1) break;
    pictures.emplace_back(frame.pixels, frame.pixels + frame.pixelBytes);
  }
  return pictures;
}

long difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  long sum = 0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) sum += std::abs(a[i] - b[i]);
  return sum;
}

// An animated picture keeps every picture it has, in its order: the WebP's
// (lossy, each but the first drawn over part of the canvas) are the APNG's
// of the same source.
TEST_F(ClipPreparationTest, AnimatedPicturesKeepTheirPictures) {
  std::vector<std::vector<uint8_t>> lossless;
  for (const char* name : {"moving.apng", "moving.webp"}) {
    SCOPED_TRACE(name);
    const ClipPreparation copy = prepare(name);
    ASSERT_EQ(copy.status, PrepareStatus::PREPARED) << copy.reason;
    Copy clip(copy.clipPath);
    EXPECT_EQ(clip.info.dwRate / clip.info.dwScale, 5u);
    const std::vector<std::vector<uint8_t>> pictures = clipPictures(copy.clipPath);
    ASSERT_EQ(pictures.size(), 5u);
    std::vector<std::vector<uint8_t>> sorted = pictures;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end()) << "two pictures are the same";
    if (lossless.empty()) {
      lossless = pictures;
      continue;
    }
    for (size_t n = 0; n < pictures.size(); ++n)
      for (size_t other = 0; other < lossless.size(); ++other)
        if (other != n) {
          EXPECT_LT(difference(pictures[n], lossless[n]), difference(pictures[n], lossless[other]))
              << "picture " << n << " looks like picture " << other;
        }
  }
}

// An animated WebP keeps its length; pictures of uneven times play at the
// pace of the shortest, the longer ones repeated; one shown "0 ms" shows
// 100 ms, as browsers show it.
TEST_F(ClipPreparationTest, AnAnimatedWebpShowsEachPictureForItsTime) {
  struct Case {
    const char* name;
    unsigned rate;
    double seconds;
  };
  for (const Case& c : {Case{"moving.webp", 5, 1.0}, Case{"held.webp", 10, 2.28}, Case{"flashing.webp", 10, 0.5}}) {
    SCOPED_TRACE(c.name);
    const ClipPreparation copy = prepare(c.name);
    ASSERT_EQ(copy.status, PrepareStatus::PREPARED) << copy.reason;
    Copy clip(copy.clipPath);
    EXPECT_EQ(clip.info.dwRate / clip.info.dwScale, c.rate);
    EXPECT_NEAR(clip.seconds(), c.seconds, 0.06);
  }
  // held.webp's fifth picture, from 0.4 s to 1.9 s.
  const std::vector<std::vector<uint8_t>> pictures = clipPictures(prepare("held.webp").clipPath);
  ASSERT_GE(pictures.size(), 21u);
  for (size_t n = 0; n < 4; ++n) EXPECT_NE(pictures[n], pictures[n + 1]) << n;
  for (size_t n = 5; n < 19; ++n) EXPECT_EQ(pictures[n], pictures[4]) << n;
  EXPECT_NE(pictures[19], pictures[4]);
}

TEST(AnimationRateTest, EvenPacesKeepEachPictureUnevenOnesTheShortest) {
  struct Case {
    std::vector<int> durations;
    int num, den;
  };
  const Case cases[] = {
      {{200, 200, 200, 200, 200}, 5, 1},
      {{33, 34, 33, 33, 34, 33}, 30, 1},  // 30 a second, rounded to milliseconds
      {{40, 40, 40}, 25, 1},
      {{100, 100, 100, 100, 1500, 380}, 10, 1},
      {{1000, 30, 1000}, 100, 3},
      {{16, 17, 17}, 60, 1},
      {{11, 11, 11}, 60, 1},  // at most 60
      {{5000, 5000}, 1, 5},
      {{}, 25, 1},
  };
  for (const Case& c : cases) {
    const platform::ffmpeg::ClipRate rate = platform::ffmpeg::animationRate(c.durations);
    EXPECT_EQ(rate.num, c.num) << testing::PrintToString(c.durations);
    EXPECT_EQ(rate.den, c.den) << testing::PrintToString(c.durations);
  }
}

TEST_F(ClipPreparationTest, PicturesThatCannotBecomeClipsSayWhy) {
  struct Case {
    const char* name;
    PrepareStatus status;
    const char* reason;
  };
  const Case cases[] = {
      {"damaged.png", PrepareStatus::DAMAGED, "damaged"},
      {"cut.webp", PrepareStatus::DAMAGED, "cut short"},
      {"broken.webp", PrepareStatus::DAMAGED, "picture 5 of the animated WebP does not decode"},
      {"vast.webp", PrepareStatus::TOO_LARGE, "too large to decode (16384x16384)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ClipPreparation copy = prepare(c.name);
    EXPECT_EQ(copy.status, c.status) << copy.reason;
    EXPECT_NE(copy.reason.find(c.reason), std::string::npos) << copy.reason;
    EXPECT_EQ(filesInFolder(), 0u);
  }
}

// The copy of a video or a picture names its source by its full path, also
// when it was given relative; a clip that is no copy names none, also when
// some other program left a comment in it.
TEST_F(ClipPreparationTest, ACopyRemembersTheFullPathOfItsSource) {
  fs::copy_file(source("picture.png"), source("caf\xe9.png"));  // a Latin-1 name, no UTF-8
  for (const char* name : {"old.avi", "picture.png", "ｶﾒﾗ roll 1.png", "caf\xe9.png"}) {
    SCOPED_TRACE(name);
    const std::string relative = fs::relative(source(name)).string();
    ASSERT_NE(relative.front(), '/');
    const ClipPreparation copy = prepareClipCopy(relative, folder, {}, {});
    ASSERT_EQ(copy.status, PrepareStatus::PREPARED) << copy.reason;
    auto stream = platform::ffmpeg::ffmpegClipBackend()->openStream(copy.clipPath);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->sourcePath(), source(name));
    EXPECT_EQ(userClipPath(copy.clipPath), source(name));
  }
  ffmpeg("-i " + source("old.avi") + " -c copy -metadata comment=velvamix " + source("commented.avi"));
  for (const char* name : {"old.avi", "commented.avi"}) {
    SCOPED_TRACE(name);
    auto stream = platform::ffmpeg::ffmpegClipBackend()->openStream(source(name));
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->sourcePath(), "");
  }
}

}  // namespace
