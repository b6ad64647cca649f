#pragma once
#include <cstdint>
#include <vector>

struct Thumbnail;

// A standard BMP file of a thumbnail: the 14-byte file header, then the
// thumbnail block as it is (its 40-byte header, the zero colour entry and the
// bottom-up rows of 24-bit pixels), the pixels starting at byte 58.
std::vector<uint8_t> thumbnailBmpFile(const Thumbnail& thumbnail);
