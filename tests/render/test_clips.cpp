/*
 * Builds uncompressed AVI files in memory, writes them to disk in one go, and computes the
 * pictures that go into them. writeRawAvi flips its pictures to bottom row first and
 * writeRawAviOfSize makes grey frames of a chosen shape; both hand the stored rows to writeAvi.
 * There the headers, frames and index are appended to one byte vector, with each chunk's size
 * filled in once its contents are known. Chunks nest, so an inner one must be closed before the
 * one around it.
 */
#include "test_clips.h"

#include <fstream>

#include "platform/bitmap.h"

namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void putFourcc(std::vector<uint8_t>& out, const char* cc) { out.insert(out.end(), cc, cc + 4); }
// Overwrites four bytes that are already there, low byte first; at + 4 must not pass the end of
// out.
void patch32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Opens a chunk or list; returns where its size goes.
size_t openChunk(std::vector<uint8_t>& out, const char* id, const char* listType = nullptr) {
  putFourcc(out, id);
  size_t sizeAt = out.size();
  put32(out, 0);
  if (listType) putFourcc(out, listType);
  return sizeAt;
}
void closeChunk(std::vector<uint8_t>& out, size_t sizeAt) {
  // The size leaves out the id and the size field itself, hence the 4. It is patched before the
  // padding: three bytes of content record 3 but take up 4, and the pad byte counts towards the
  // enclosing chunk.
  patch32(out, sizeAt, static_cast<uint32_t>(out.size() - sizeAt - 4));
  if (out.size() % 2) out.push_back(0);
}

// Frames are given as stored rows (bottom row first unless topDown).
bool writeAvi(const std::string& path, int width, int height, int bitCount, bool topDown,
              const std::vector<std::vector<uint8_t>>& storedFrames, uint32_t rate, uint32_t scale) {
  const uint32_t stride = platform::bitmapStride(width, bitCount);
  // The headers and the index give this size for every frame whatever was passed in, so each
  // stored frame must hold exactly this many bytes.
  const uint32_t frameBytes = stride * height;
  std::vector<uint8_t> out;
  size_t riff = openChunk(out, "RIFF", "AVI ");
  size_t hdrl = openChunk(out, "LIST", "hdrl");
  size_t avih = openChunk(out, "avih");
  // At rate 10 and scale 1 this is 100000. The 64-bit constant keeps the product from wrapping.
  // Rate and scale both serve as divisors here, so neither may be zero.
  put32(out, static_cast<uint32_t>(1000000ull * scale / rate));  // microseconds per frame
  put32(out, frameBytes * rate / scale);
  put32(out, 0);
  put32(out, 0x10);  // has an index
  put32(out, static_cast<uint32_t>(storedFrames.size()));
  put32(out, 0);
  put32(out, 1);
  put32(out, frameBytes);
  put32(out, width);
  put32(out, height);
  for (int i = 0; i < 4; ++i) put32(out, 0);
  closeChunk(out, avih);
  size_t strl = openChunk(out, "LIST", "strl");
  size_t strh = openChunk(out, "strh");
  putFourcc(out, "vids");
  putFourcc(out, "DIB ");
  put32(out, 0);
  put16(out, 0);
  put16(out, 0);
  put32(out, 0);
  put32(out, scale);
  put32(out, rate);
  put32(out, 0);
  put32(out, static_cast<uint32_t>(storedFrames.size()));
  put32(out, frameBytes);
  put32(out, 0xFFFFFFFF);
  put32(out, 0);
  put16(out, 0);
  put16(out, 0);
  put16(out, width);
  put16(out, height);
  closeChunk(out, strh);
  size_t strf = openChunk(out, "strf");
  put32(out, 40);
  put32(out, static_cast<uint32_t>(width));
  // A negative height marks rows stored top first. Just this sign changes; the frame bytes are
  // written as given.
  put32(out, static_cast<uint32_t>(topDown ? -height : height));
  put16(out, 1);
  put16(out, bitCount);
  put32(out, 0);
  put32(out, frameBytes);
  for (int i = 0; i < 4; ++i) put32(out, 0);
  closeChunk(out, strf);
  closeChunk(out, strl);
  closeChunk(out, hdrl);
  size_t movi = openChunk(out, "LIST", "movi");
  const size_t moviStart = movi + 4;  // index offsets count from the "movi" fourcc
  std::vector<uint32_t> offsets;
  for (const std::vector<uint8_t>& frame : storedFrames) {
    // Taken before the chunk is opened, so it points at the chunk's id. The first offset is 4;
    // with 230400-byte frames the second is 4 + 8 + 230400 = 230412.
    offsets.push_back(static_cast<uint32_t>(out.size() - moviStart));
    size_t chunk = openChunk(out, "00db");
    out.insert(out.end(), frame.begin(), frame.end());
    closeChunk(out, chunk);
  }
  closeChunk(out, movi);
  size_t idx1 = openChunk(out, "idx1");
  for (uint32_t offset : offsets) {
    putFourcc(out, "00db");
    put32(out, 0x10);  // key frame
    put32(out, offset);
    put32(out, frameBytes);
  }
  closeChunk(out, idx1);
  closeChunk(out, riff);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  // A file that could not be opened also ends up here as false, because the write fails on it.
  return static_cast<bool>(file);
}

}  // namespace

void ClipImage::fill(uint8_t b, uint8_t g, uint8_t r) {
  for (size_t i = 0; i < bgr.size(); i += 3) {
    bgr[i] = b;
    bgr[i + 1] = g;
    bgr[i + 2] = r;
  }
}

bool writeRawAvi(const std::string& path, const std::vector<ClipImage>& frames, uint32_t rate, uint32_t scale) {
  std::vector<std::vector<uint8_t>> stored;
  for (const ClipImage& image : frames) {
    std::vector<uint8_t> rows;
    rows.reserve(image.bgr.size());
    // Rows go in from the last to the first. A row is 320 * 3 = 960 bytes, already a multiple of
    // four, so no row padding is added.
    for (int y = ClipImage::HEIGHT - 1; y >= 0; --y)
      rows.insert(rows.end(), image.at(0, y), image.at(0, y) + ClipImage::WIDTH * 3);
    stored.push_back(std::move(rows));
  }
  return writeAvi(path, ClipImage::WIDTH, ClipImage::HEIGHT, 24, false, stored, rate, scale);
}

bool writeRawAviOfSize(const std::string& path, int width, int height, int bitCount, int frameCount, bool topDown) {
  const size_t stride = platform::bitmapStride(width, bitCount);
  std::vector<std::vector<uint8_t>> stored(frameCount, std::vector<uint8_t>(stride * height, 0x80));
  return writeAvi(path, width, height, bitCount, topDown, stored, 10, 1);
}

// The result depends on nothing but seed and frame, so a test can rebuild the expected picture.
// The hash takes seed * 16 + frame + 1: seed 0 with frame 16 gives 17, as does seed 1 with frame
// 0, so frames stay distinct across seeds below 16.
ClipImage patternImage(int seed, int frame) {
  ClipImage image;
  for (int y = 0; y < ClipImage::HEIGHT; ++y) {
    for (int x = 0; x < ClipImage::WIDTH; ++x) {
      uint8_t* p = image.at(x, y);
      // A cheap hash: every pixel differs from its neighbours and its mirror
      // images, and every channel value turns up.
      uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
                   static_cast<uint32_t>(seed * 16 + frame + 1) * 83492791u;
      h ^= h >> 13;
      h *= 0x5bd1e995u;
      h ^= h >> 15;
      p[0] = static_cast<uint8_t>(h);
      p[1] = static_cast<uint8_t>(h >> 8);
      p[2] = static_cast<uint8_t>(h >> 16);
      // A pure blue band and a white band so the blue key meets its extremes.
      if ((y + seed * 7) % 40 < 4) {
        // The band shifts with the seed but not with the frame: seed 0 has it in rows 0 to 3 and
        // 40 to 43, seed 1 in rows 33 to 36. Where it crosses a white column, blue wins.
        p[0] = 255;
        p[1] = 0;
        p[2] = 0;
      } else if ((x + seed * 11) % 64 < 2) {
        p[0] = p[1] = p[2] = 255;
      }
    }
  }
  return image;
}
