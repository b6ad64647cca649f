/*
 * Tests building blocks of the tool by calling them directly, without starting it: key names and
 * event scripts, the progress bar, stream settings and addresses, pixel widening, thumbnail files,
 * the replacing of output files and the reference blend formulas. The tests do not depend on one
 * another, and many run a table of cases and show the input of a failing one. Two reach outside
 * the process: the stream settings test sets XDG_CONFIG_HOME and writes a settings file, and the
 * output file test works in the temporary folder. Both tidy up at their end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "bmp_file.h"
#include "progress_bar.h"
#include "clips/thumbnail.h"
#include "files/atomic_output_file.h"
#include "perform/dik_names.h"
#include "render/event_script.h"
#include "platform/pixel_widening.h"
#include "stream/stream_choice.h"
#include "tool_stream.h"
#include "../render/reference_mixer.h"

namespace {

using platform::WidenedPixel;
using platform::widenPixel;

// Names are taken in either case and with or without DIK_, numbers in decimal or hex up to 255. A
// lone digit is the key of that name, so "1" is code 2 and "0" is 11, while "01" is the number 1.
TEST(DikNames, NamesAndCodesAsAnEventsFileWritesThem) {
  struct Case {
    const char* text;
    int code;  // -1: not a key
  } cases[] = {
      {"1", 2},          {"0", 11},        {"Q", 16},       {"p", 25},        {"SEMICOLON", 39}, {"Z", 44},
      {"SLASH", 53},     {"LCONTROL", 29}, {"RCONTROL", 157}, {"SPACE", 57},  {"LMENU", 56},     {"RMENU", 184},
      {"LSHIFT", 42},    {"RSHIFT", 54},   {"INSERT", 210}, {"DELETE", 211},  {"RETURN", 28},    {"PRIOR", 201},
      {"NEXT", 209},     {"HOME", 199},    {"F1", 59},      {"F10", 68},      {"F11", 87},       {"F12", 88},
      {"UP", 200},       {"DOWN", 208},    {"CAPITAL", 58}, {"DIK_F3", 61},   {"0x1D", 29},      {"0X9d", 157},
      {"29", 29},        {"01", 1},        {"255", 255},    {"256", -1},      {"0x100", -1},     {"F13", -1},
      {"", -1},          {"DIK_", -1},     {"-1", -1},      {"1a", -1},
  };
  for (const Case& c : cases) {
    std::optional<uint8_t> code = parseKey(c.text);
    if (c.code < 0)
      EXPECT_FALSE(code) << c.text;
    else
      EXPECT_EQ(code, std::optional<uint8_t>(static_cast<uint8_t>(c.code))) << c.text;
  }
  // A code without a key gives an empty name, not an error.
  EXPECT_EQ(dikNameForCode(DIK_LCONTROL), "LCONTROL");
  EXPECT_EQ(dikNameForCode(0), "");
}

TEST(EventScript, SortsByFrameKeepingFileOrderWithinAFrame) {
  std::istringstream in(
      "# a performance\n"
      "\n"
      "3 down Q   # late\n"
      "0 DOWN 1\n"
      "  0 up 1\n"
      "3 up 0x10\n"
      "1 down LCONTROL\n");
  EventScript script;
  std::string error;
  ASSERT_TRUE(parseEventScript(in, script, error)) << error;
  ASSERT_EQ(script.events.size(), 5u);
  EXPECT_EQ(script.events[0].line, 4);
  EXPECT_EQ(script.events[1].line, 5);
  EXPECT_EQ(script.events[2].line, 7);
  EXPECT_EQ(script.events[3].line, 3);
  EXPECT_TRUE(script.events[3].down);
  EXPECT_FALSE(script.events[4].down);
  EXPECT_EQ(script.events[4].code, DIK_Q);
  // A range runs from first up to but not including last: frame 0 has events 0 and 1, frame 3 has
  // 3 and 4, and frame 2, which has none, gives an empty range.
  EventScript::Range zero = script.frameRange(0), two = script.frameRange(2), three = script.frameRange(3);
  EXPECT_EQ(zero.last - zero.first, 2u);
  EXPECT_EQ(two.last - two.first, 0u);
  EXPECT_EQ(three.first, 3u);
  EXPECT_EQ(three.last, 5u);
}

TEST(EventScript, AByteOrderMarkStartsNoFrameNumber) {
  // The literal is split because a hex escape takes in every hex digit that follows, so the 0 of
  // the frame number would become part of \xBF. The \r before each newline must not end up in the
  // key's name either.
  std::istringstream in("\xEF\xBB\xBF" "0 down 1\r\n2 up 1\r\n");
  EventScript script;
  std::string error;
  ASSERT_TRUE(parseEventScript(in, script, error)) << error;
  ASSERT_EQ(script.events.size(), 2u);
  EXPECT_EQ(script.events[0].code, DIK_1);
}

TEST(EventScript, MalformedLineIsNamed) {
  // The error is given only up to the part that matters and compared as a beginning. 4294967296 is
  // one more than 32 bits can hold. The control characters and the byte 0xFF have to come back as
  // escapes such as \x1b, so a script cannot send them to the terminal through an error message.
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"0 down 1\n\n0 press 1\n", "line 3: \"press\" is neither"},
      {"x down 1\n", "line 1: frame \"x\""},
      {"-1 down 1\n", "line 1: frame \"-1\""},
      {"4294967296 down 1\n", "line 1: frame"},
      {"0 down\n", "line 1: expected"},
      {"0 down 1 2\n", "line 1: expected"},
      {"# ok\n0 down NOSUCHKEY\n", "line 2: unknown key \"NOSUCHKEY\""},
      {"0 down Q\x1b]2;x\x07\n", "line 1: unknown key \"Q\\x1b]2;x\\x07\""},
      {"0 press\xff 1\n", "line 1: \"press\\xff\" is neither"},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    EventScript script;
    std::string error;
    EXPECT_FALSE(parseEventScript(in, script, error)) << c.text;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
  }
}

// In place the one line is drawn again each time its figure moves and ended
// once; as lines a log gets one at each tenth; a count bar reads as render's.
TEST(ProgressBarOutput, InPlaceOnATerminalALineAtEachTenthElsewhere) {
  struct Case {
    ProgressOutput output;
    ProgressBar::Figure figure;
    uint64_t total;
    std::vector<uint64_t> updates;
    std::string shown;
  };
  // The bar has 20 cells and rounds down: 12 % fills 2 of them (2.4) and 57 % fills 11 (11.4). As
  // lines, 5 and 9 print nothing because they are in the same tenth as 0, and 19 is in that of 12.
  // A repeated 100 adds no second line.
  const Case cases[] = {
      {ProgressOutput::IN_PLACE, ProgressBar::Figure::PERCENT, 100, {0, 0, 40, 100},
       "\r[                    ] 0 % beach.mp4\r[########            ] 40 % beach.mp4"
       "\r[####################] 100 % beach.mp4\n"},
      {ProgressOutput::LINES, ProgressBar::Figure::PERCENT, 100, {0, 5, 9, 12, 19, 57, 100, 100},
       "[                    ] 0 % beach.mp4\n[##                  ] 12 % beach.mp4\n"
       "[###########         ] 57 % beach.mp4\n[####################] 100 % beach.mp4\n"},
      {ProgressOutput::IN_PLACE, ProgressBar::Figure::COUNT, 300, {150, 300},
       "\r[##########          ] 150/300 frames\r[####################] 300/300 frames\n"},
      {ProgressOutput::NONE, ProgressBar::Figure::PERCENT, 100, {0, 50, 100}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    std::ostringstream out;
    {
      // The bar lives in a block of its own, so anything it writes when destroyed is in the text
      // before the comparison.
      ProgressBar bar(out, c.total, c.output, c.figure,
                      c.figure == ProgressBar::Figure::COUNT ? "frames" : "beach.mp4");
      for (uint64_t done : c.updates) bar.update(done);
    }
    EXPECT_EQ(out.str(), c.shown);
  }
}

// What a render streams as: the editor's remembered choice (its settings
// file under XDG_CONFIG_HOME), with --size and --fps over it.
TEST(ToolStreamFormat, TheRememberedChoiceWithSizeAndRateOverIt) {
  struct Case {
    const char* remembered;  // the [stream] lines; nullptr: no settings file
    int width, fps;          // --size's width and --fps, 0 when not given
    int wantWidth, wantFps, wantKbps;
  } cases[] = {
      {nullptr, 0, 0, 640, 30, 2500},
      {"width=1280\nrate=30\nkbps=4000\n", 0, 0, 1280, 30, 4000},
      // The performance's rate: the render's own, 60 unless --fps says.
      {"rate=performance\n", 0, 0, 640, 60, 2500},
      {"rate=performance\n", 0, 24, 640, 24, 2500},
      {"width=1280\n", 320, 25, 320, 25, 2500},
      // What cannot be read reads as the default.
      {"width=800\nkbps=7\n", 0, 0, 640, 30, 2500},
  };
  // An array and not a pointer to a literal, since mkdtemp writes the name it chose over the X's.
  char folder[] = "/tmp/velvamix-tool-unit-XXXXXX";
  ASSERT_TRUE(mkdtemp(folder));
  setenv("XDG_CONFIG_HOME", folder, 1);
  const std::string ini = std::string(folder) + "/velvamix/velvamix.ini";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remembered ? c.remembered : "nothing remembered");
    // Clears the previous case's settings, so the case with nullptr really finds no file.
    std::filesystem::remove_all(std::string(folder) + "/velvamix");
    if (c.remembered) {
      std::filesystem::create_directories(std::string(folder) + "/velvamix");
      // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
      // file before the settings are read.
      std::ofstream(ini) << "[stream]\n" << c.remembered;
    }
    const platform::StreamFormat format = toolStreamFormat("udp://127.0.0.1:9000", c.width, c.fps);
    EXPECT_EQ(format.url, "udp://127.0.0.1:9000");
    EXPECT_EQ(format.width, c.wantWidth);
    // The height follows from the width at 4:3: 480 for 640 and 960 for 1280.
    EXPECT_EQ(format.height, c.wantWidth * 3 / 4);
    EXPECT_EQ(format.framesPerSecond, c.wantFps);
    EXPECT_EQ(format.videoKbps, c.wantKbps);
    EXPECT_EQ(format.soundRate, 0);
  }
  unsetenv("XDG_CONFIG_HOME");
  std::filesystem::remove_all(folder);
}

TEST(ToolStreamFormat, OnlyRtmpSrtAndUdpAddressesAreStreams) {
  for (const char* url : {"rtmp://127.0.0.1/live/k", "RTMP://127.0.0.1/live/k", "srt://127.0.0.1:9000",
                          "udp://127.0.0.1:9000"})
    EXPECT_TRUE(isStreamScheme(url)) << url;
  for (const char* path : {"out.mkv", "-", "/tmp/rtmp://x", "http://127.0.0.1/x", "rtmp:/127.0.0.1/live/k",
                           "file:///tmp/o.mkv", "udp"})
    EXPECT_FALSE(isStreamScheme(path)) << path;
}

// A field is shifted to the top of the byte and its highest bits fill the gap below. That way the
// largest value gives 255 and not 248: for five bits, 31 << 3 | 31 >> 2 = 255.
TEST(PixelWidening, RepeatsTheTopBitsOfEachField) {
  // RGB565 white, black, and each field at its top value.
  EXPECT_EQ(widenPixel(0xFFFF, MASK_565).r, 255);
  EXPECT_EQ(widenPixel(0xFFFF, MASK_565).g, 255);
  EXPECT_EQ(widenPixel(0x0000, MASK_565).b, 0);
  // r 0b10000 -> 0b10000100, g 0b100000 -> 0b10000010, b 1 -> 0b00001000.
  WidenedPixel p = widenPixel(static_cast<uint16_t>(16 << 11 | 32 << 5 | 1), MASK_565);
  EXPECT_EQ(p.r, 0x84);
  EXPECT_EQ(p.g, 0x82);
  EXPECT_EQ(p.b, 0x08);
  // RGB555: bit 15 is no channel.
  WidenedPixel q = widenPixel(static_cast<uint16_t>(0x8000 | 31 << 10 | 16 << 5 | 0), MASK_555);
  EXPECT_EQ(q.r, 255);
  // Green has only five bits here, so its top bit gives 0x84 where the six bits of RGB565 gave
  // 0x82.
  EXPECT_EQ(q.g, 0x84);
  EXPECT_EQ(q.b, 0);
}

TEST(ThumbnailBmp, FileHeaderThenTheBlockUnchanged) {
  Thumbnail thumbnail;
  // Neighbouring bytes differ and the pattern repeats only after 256, so a block copied one byte
  // off would not compare equal.
  for (size_t i = 0; i < thumbnail.bytes.size(); ++i) thumbnail.bytes[i] = static_cast<uint8_t>(i * 7);
  std::vector<uint8_t> file = thumbnailBmpFile(thumbnail);
  // 14 bytes is the size of a BMP file header; the thumbnail's bytes already hold what comes after
  // it.
  ASSERT_EQ(file.size(), 14 + THUMB_BYTES);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(file[2] | file[3] << 8 | file[4] << 16 | file[5] << 24, static_cast<int>(14 + THUMB_BYTES));
  // 58 is 14 for the file header, 40 for the info header and 4 for the colour entry.
  EXPECT_EQ(file[10] | file[11] << 8, 58);  // pixels behind the header and the zero colour entry
  EXPECT_TRUE(std::equal(thumbnail.bytes.begin(), thumbnail.bytes.end(), file.begin() + 14));
}

// An output named through a symbolic link replaces the file the link points
// to; the link stays, and nothing else is left in either folder.
TEST(AtomicOutputFile, ThroughASymbolicLinkReplacesItsTarget) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("velvamix-atomic-" + std::to_string(::getpid()));
  fs::create_directories(dir / "shots");
  std::ofstream(dir / "shots" / "a.bmp") << "old";
  // The link's target is relative and so counts from the link's folder, not from the directory the
  // test runs in.
  fs::create_symlink("shots/a.bmp", dir / "a.bmp");
  std::string error;
  {
    AtomicOutputFile out;
    ASSERT_TRUE(out.create((dir / "a.bmp").string(), error)) << error;
    ASSERT_TRUE(out.writeAll("new", 3, error)) << error;
    ASSERT_TRUE(out.commit(error)) << error;
  }
  // Renaming a finished file onto the given path would have replaced the link itself; this check
  // tells the two apart.
  EXPECT_TRUE(fs::is_symlink(dir / "a.bmp"));
  std::ifstream in(dir / "shots" / "a.bmp");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new");
  // One file in shots, and the link and shots in the folder above: a temporary file left behind
  // would raise one of the counts.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "shots"), {}), 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 2);
  fs::remove_all(dir);
}

// The expected pictures of the golden tests are only as good as these
// formulas: check them against worked examples of the blend rules.
TEST(ReferenceFormulas, AgreeWithWorkedExamples) {
  // In RGB555, 0x7E00 has the fields 31, 16, 0 and 0x03FF has 0, 31, 31. Here a field of the first
  // picture is its own weight: green is (16 * 16 + 31 * 15) / 32 = 22, rounded down.
  EXPECT_EQ(selfKeyPixel(0x7E00, 0x03FF, MASK_555), 0x7ADE);
  // The distance of each field: 31, 31 - 16 = 15, and 31.
  EXPECT_EQ(differencePixel(0x7E00, 0x03FF, MASK_555), 0x7DFF);
  // The first picture weighs level and the second 31 - level, over 32 and rounded down. Green is
  // (16 * 15 + 31 * 16) / 32 = 23, red 31 * 15 / 32 = 14.
  EXPECT_EQ(crossFadePixel(0x7E00, 0x03FF, 15, MASK_555), 0x3AEF);
  EXPECT_EQ(crossFadePixel(0x7E00, 0x03FF, 31, MASK_555), 0x79E0);
  // The weights add up to 31 and not 32, so even at the end of a fade a full field of 31 comes out
  // as 30.
  EXPECT_EQ(crossFadePixel(0x7E00, 0x03FF, 0, MASK_555), 0x03DE);
  EXPECT_EQ(blueKeyPixel(0x10DE, 0x03FF, MASK_555), 0x033D);
  EXPECT_EQ(selfKeyPixel(0xFC00, 0x07FF, MASK_565), 0xF5DE);
  EXPECT_EQ(differencePixel(0xFC00, 0x07FF, MASK_565), 0xFBFF);
  EXPECT_EQ(crossFadePixel(0xFC00, 0x07FF, 15, MASK_565), 0x75CF);
  EXPECT_EQ(crossFadePixel(0xFC00, 0x07FF, 31, MASK_565), 0xF3C0);
  EXPECT_EQ(blueKeyPixel(0x219E, 0x07FF, MASK_565), 0x0D5D);
  EXPECT_EQ(blueKeyPixel(0x7FFF, 0x03FF, MASK_555), 0x77DE);
  EXPECT_EQ(blueKeyPixel(0xFFFF, 0x07FF, MASK_565), 0xF79E);
  // Green's 60 in this RGB565 result is its upper five bits faded like the other fields and
  // doubled: 31 becomes 30, then 60.
  EXPECT_EQ(crossFadePixel(0xFFFF, 0xFFFF, 40, MASK_565), 0xF79E);  // a level above 31 is 15
  // White after two black trail frames at level 15 (RGB555): r6 g6 b6.
  EXPECT_EQ(crossFadePixel(crossFadePixel(0x7FFF, 0, 15, MASK_555), 0, 15, MASK_555), 0x18C6);
  TestClip clip;
  clip.rate = 15;
  clip.frames.resize(30);
  // At 15 frames a second, 2500 ms is frame 37.5, cut to 37, and the 30 frames repeat, which
  // leaves 7. 4500 ms is frame 67, two rounds on, and so 7 again.
  EXPECT_EQ(clipFrameIndex(clip, 0, 2500), 7u);
  EXPECT_EQ(clipFrameIndex(clip, 0, 4500), 7u);
}

}  // namespace
