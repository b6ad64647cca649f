// Makes the demo clips (320x240 MJPEG AVI, by piping raw frames to ffmpeg)
// and a keymap placing them on banks 0 and 1.
//
//   velvamix-demo-clips FFMPEG OUTPUT_DIR
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "clip_pictures.h"

namespace {

struct DemoClip {
  const char* file;
  PictureMaker maker;
  int frames;
};

// Placements refer to these rows by position, so inserting or moving a row means renumbering
// PLACEMENTS.
const DemoClip CLIPS[] = {
    {"colour_bars.avi", colourBars, 80},    {"gradient_sweep.avi", gradientSweep, 100},
    {"blue_shapes.avi", blueShapes, 100},   {"checker_strobe.avi", checkerStrobe, 48},
    {"numbers.avi", numberedFrames, 100},   {"rings.avi", expandingRings, 64},
    {"plasma.avi", plasma, 100},            {"radar.avi", radarSweep, 90},
};

// Panel key indices: 0-9 the keys 1..0, 10-19 Q..P, 20-29 A..;, 30-39 Z../.
struct Placement {
  int bank;
  int keyIndex;
  int clip;  // index into CLIPS
};

// {0, 10, 2} puts blue_shapes.avi on key Q of bank 0.
const Placement PLACEMENTS[] = {
    {0, 0, 0},  {0, 1, 1},  {0, 2, 5},  {0, 3, 6},  {0, 10, 2}, {0, 11, 3}, {0, 20, 4}, {0, 30, 7},
    {1, 0, 7},  {1, 1, 3},  {1, 2, 4},  {1, 3, 2},  {1, 10, 1}, {1, 20, 5},
};

// Wraps a word in single quotes for the shell that popen starts. A quote inside closes the string,
// adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

// Runs one ffmpeg for the clip and feeds it the frames on standard input. Raw video carries no
// header, so the size and pixel format in the command must agree with Picture. At 25 frames a
// second, 80 frames last 3.2 seconds.
bool encode(const std::string& ffmpeg, const DemoClip& clip, const std::filesystem::path& out) {
  const std::string command = quoted(ffmpeg) +
                              " -loglevel error -y -f rawvideo -pix_fmt rgb24 -s 320x240 -r 25 -i -"
                              " -c:v mjpeg -q:v 3 -pix_fmt yuvj420p -an " +
                              quoted(out.string());
  FILE* pipe = popen(command.c_str(), "w");
  if (!pipe) return false;
  // Reused for the whole clip, so from the second frame on a maker finds the previous frame's
  // pixels in it.
  Picture picture;
  bool written = true;
  for (int n = 0; n < clip.frames && written; ++n) {
    clip.maker(picture, n, clip.frames);
    written = std::fwrite(picture.rgb.data(), 1, picture.rgb.size(), pipe) == picture.rgb.size();
  }
  // pclose stands first so that ffmpeg is waited for even after a short write.
  return pclose(pipe) == 0 && written;
}

// Low byte first, whatever the host's byte order: 258 becomes 2, 1, 0, 0.
void put32(std::vector<uint8_t>& bytes, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Writes the magic, then twelve bank records: the bank number, an entry count and the entries. A
// bank without placements still gets its record, with a count of 0.
std::vector<uint8_t> keymapBytes(const std::filesystem::path& dir) {
  std::vector<uint8_t> bytes;
  const std::string magic = "VLXKEY_v01";
  bytes.insert(bytes.end(), magic.begin(), magic.end());
  for (int bank = 0; bank < 12; ++bank) {
    std::vector<const Placement*> entries;
    for (const Placement& p : PLACEMENTS)
      if (p.bank == bank) entries.push_back(&p);
    bytes.push_back(static_cast<uint8_t>(bank));
    bytes.push_back(static_cast<uint8_t>(entries.size()));
    for (const Placement* p : entries) {
      const std::string path = (dir / CLIPS[p->clip].file).string();
      bytes.push_back(static_cast<uint8_t>(p->keyIndex));
      put32(bytes, 0);
      // The length counts the closing zero byte: a path of 20 bytes is stored as 21.
      put32(bytes, static_cast<uint32_t>(path.size() + 1));
      bytes.insert(bytes.end(), path.begin(), path.end());
      bytes.push_back(0);
    }
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: velvamix-demo-clips FFMPEG OUTPUT_DIR\n");
    return 2;
  }
  const std::string ffmpeg = argv[1];
  std::error_code error;
  // The keymap stores paths built from this directory, so it is made absolute to keep them
  // independent of the working directory.
  const std::filesystem::path dir = std::filesystem::absolute(argv[2], error);
  std::filesystem::create_directories(dir, error);
  if (error) {
    std::fprintf(stderr, "velvamix-demo-clips: cannot make %s: %s\n", argv[2], error.message().c_str());
    return 1;
  }
  for (const DemoClip& clip : CLIPS) {
    if (!encode(ffmpeg, clip, dir / clip.file)) {
      std::fprintf(stderr, "velvamix-demo-clips: encoding %s failed\n", clip.file);
      return 1;
    }
  }
  // Written beside, then moved into place, so a broken run leaves no half keymap.
  const std::vector<uint8_t> bytes = keymapBytes(dir);
  const std::filesystem::path keymap = dir / "demo.kmp";
  const std::filesystem::path partial = dir / "demo.kmp.partial";
  {
    // The enclosing block closes the stream before the file is renamed.
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushing brings out write errors here; the destructor would not report them.
    if (!out.flush()) {
      std::fprintf(stderr, "velvamix-demo-clips: cannot write %s\n", partial.c_str());
      return 1;
    }
  }
  std::filesystem::rename(partial, keymap, error);
  if (error) {
    std::fprintf(stderr, "velvamix-demo-clips: cannot write %s\n", keymap.c_str());
    return 1;
  }
  return 0;
}
