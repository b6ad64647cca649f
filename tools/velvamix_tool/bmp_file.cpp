/*
 * Puts the 14-byte BMP file header in front of a thumbnail's stored bytes, so that the result can
 * be written out as a picture file.
 */
#include "bmp_file.h"

#include "clips/thumbnail.h"

namespace {
constexpr uint32_t BMP_FILE_HEADER_BYTES = 14;

// Shifting out the low byte first makes the order independent of the host: 58 in 4 bytes becomes
// 3A 00 00 00.
void putLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
}  // namespace

std::vector<uint8_t> thumbnailBmpFile(const Thumbnail& thumbnail) {
  std::vector<uint8_t> file;
  file.reserve(BMP_FILE_HEADER_BYTES + THUMB_BYTES);
  file.push_back('B');
  file.push_back('M');
  putLe(file, static_cast<uint32_t>(BMP_FILE_HEADER_BYTES + THUMB_BYTES), 4);  // bfSize
  putLe(file, 0, 4);                                                           // bfReserved1, bfReserved2
  putLe(file, static_cast<uint32_t>(BMP_FILE_HEADER_BYTES + THUMB_INFO_BYTES), 4);  // bfOffBits
  file.insert(file.end(), thumbnail.bytes.begin(), thumbnail.bytes.end());
  return file;
}
