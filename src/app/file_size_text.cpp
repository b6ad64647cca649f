/*
 * Writes a size in the first unit that keeps it below 1000.0 after rounding to tenths.
 */
#include "app/file_size_text.h"

#include <iterator>

#include "platform/translation.h"

namespace {

constexpr platform::Text BYTES = VELVAMIX_TEXT("FileSize", "%1 バイト");
struct Unit {
  uint64_t bytes;
  platform::Text text;
};
// Must stay in rising order: the first entry also ends the plain byte counts, and the last takes
// whatever is left.
constexpr Unit UNITS[] = {
    {1000ull, VELVAMIX_TEXT("FileSize", "%1 KB")},
    {1000ull * 1000, VELVAMIX_TEXT("FileSize", "%1 MB")},
    {1000ull * 1000 * 1000, VELVAMIX_TEXT("FileSize", "%1 GB")},
};

}  // namespace

std::string fileSizeText(uint64_t bytes) {
  if (bytes < UNITS[0].bytes) return platform::localized(BYTES, {std::to_string(bytes)});
  for (const Unit& unit : UNITS) {
    const uint64_t tenth = unit.bytes / 10;
    // Rounded to the tenth; no product, so no size overflows.
    const uint64_t tenths = bytes / tenth + (bytes % tenth >= tenth / 2 ? 1 : 0);
    // 999950 bytes round to 10000 tenths of a KB, so they read 1.0 MB.
    if (tenths < 10000 || &unit == &UNITS[std::size(UNITS) - 1])
      return platform::localized(unit.text, {std::to_string(tenths / 10) + "." + std::to_string(tenths % 10)});
  }
  return {};
}
