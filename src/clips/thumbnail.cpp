/*
 * Shrinks a 24-bit frame to a small bitmap by averaging square blocks of pixels. canThumbnailFrame
 * first proves that the reads stay inside the frame, using the same stride and row count as the
 * averaging loop. The pixels are then summed block by block, and the header is written last. Both
 * pictures are stored bottom row first, so rows keep their order and no flip is needed.
 */
#include "clips/thumbnail.h"

#include <algorithm>
#include <cstring>

#include "clips/clip_frame.h"

namespace {

// Larger frames are refused before any stride arithmetic can overflow.
constexpr int32_t MAX_FRAME_SIDE = 1 << 16;

size_t frameStride(const platform::BitmapInfoHeader& header) {
  return static_cast<size_t>(platform::bitmapStride(header.biWidth, 24));
}

// Rows above the 240th are not read, so the size check does not count them either. Needs a
// positive height.
int rowsRead(const platform::BitmapInfoHeader& header) {
  return std::min<int32_t>(header.biHeight, THUMB_HEIGHT * THUMB_BLOCK);
}

}  // namespace

void writeThumbnailHeader(Thumbnail& out) {
  // Clears the colour entry behind the header too, which the copy below does not cover.
  std::memset(out.bytes.data(), 0, THUMB_INFO_BYTES);
  platform::BitmapInfoHeader header{};
  header.biSize = sizeof(platform::BitmapInfoHeader);
  header.biWidth = THUMB_WIDTH;
  header.biHeight = THUMB_HEIGHT;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = platform::BI_RGB;
  header.biSizeImage = THUMB_PIXEL_BYTES;
  std::memcpy(out.bytes.data(), &header, sizeof header);
}

bool canThumbnailFrame(const ClipFrame& frame) {
  if (!frame.header || !frame.pixels) return false;
  const platform::BitmapInfoHeader& header = *frame.header;
  if (header.biBitCount != 24 || header.biCompression != platform::BI_RGB) return false;
  // Ruled out before frameStride and rowsRead, whose results become unsigned sizes.
  if (header.biWidth <= 0 || header.biHeight <= 0) return false;
  if (header.biWidth > MAX_FRAME_SIDE || header.biHeight > MAX_FRAME_SIDE) return false;
  // A 640x480 frame needs 1920 * 240 = 460800 bytes here, not its full 921600.
  return frame.pixelBytes >= frameStride(header) * static_cast<size_t>(rowsRead(header));
}

int thumbnailFromFrame(const ClipFrame& frame, Thumbnail& out) {
  if (!canThumbnailFrame(frame)) return 0;
  const platform::BitmapInfoHeader& header = *frame.header;
  const size_t stride = frameStride(header);
  const int rows = rowsRead(header);
  const int columns = std::min<int32_t>(header.biWidth, THUMB_WIDTH * THUMB_BLOCK);

  uint8_t* dst = out.pixels();
  for (int r = 0; r < THUMB_HEIGHT; ++r) {
    // A block adds up to at most 100 * 255 = 25500 per channel, far within 32 bits.
    uint32_t sum0[THUMB_WIDTH] = {};
    uint32_t sum1[THUMB_WIDTH] = {};
    uint32_t sum2[THUMB_WIDTH] = {};
    const int firstRow = r * THUMB_BLOCK;
    // With 235 rows, the last block starts at row 230 and gets 5; a block wholly past the frame
    // gets 0.
    const int blockRows = std::clamp(rows - firstRow, 0, THUMB_BLOCK);
    for (int y = firstRow; y < firstRow + blockRows; ++y) {
      const uint8_t* src = frame.pixels + static_cast<size_t>(y) * stride;
      for (int x = 0; x < columns; ++x, src += 3) {
        const int j = x / THUMB_BLOCK;
        sum0[j] += src[0];
        sum1[j] += src[1];
        sum2[j] += src[2];
      }
    }
    for (int j = 0; j < THUMB_WIDTH; ++j, dst += 3) {
      // Blocks cut by the edge divide by the pixels they really have: 5 rows by 10 columns gives
      // 50, not 100. A count of 0 must skip the division.
      const uint32_t count =
          static_cast<uint32_t>(blockRows * std::clamp(columns - j * THUMB_BLOCK, 0, THUMB_BLOCK));
      dst[0] = static_cast<uint8_t>(count ? sum0[j] / count : 0);
      dst[1] = static_cast<uint8_t>(count ? sum1[j] / count : 0);
      dst[2] = static_cast<uint8_t>(count ? sum2[j] / count : 0);
    }
  }
  writeThumbnailHeader(out);
  return 1;
}
