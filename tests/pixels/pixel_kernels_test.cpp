// The vector loops against the scalar reference, bit for bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pixels/pixel_kernels.h"

using platform::PixelFormat;

namespace {

// One slot for each 16-bit pixel value, so a picture of this length can hold all of them once.
constexpr size_t ALL_VALUES = 65536;
constexpr PixelFormat FORMATS[] = {PixelFormat::RGB555, PixelFormat::RGB565};

std::vector<const PixelKernels*> vectorTables() {
  // The SSE2 table is used unconditionally. The AVX2 getter returns a pointer that may be null,
  // and then the tests run over the SSE2 table alone.
  std::vector<const PixelKernels*> tables{&sse2Kernels()};
  if (avx2Kernels()) tables.push_back(avx2Kernels());
  return tables;
}

std::string formatName(PixelFormat f) { return f == PixelFormat::RGB555 ? "555" : "565"; }

// Every upper value 0..65535 in order.
std::vector<uint16_t> everyValue() {
  std::vector<uint16_t> v(ALL_VALUES);
  // Index and value are equal, so the index of a mismatch is also the upper pixel that caused it.
  // The counter has to be wider than 16 bits, or it would wrap to 0 before reaching 65536.
  for (size_t i = 0; i < ALL_VALUES; ++i) v[i] = static_cast<uint16_t>(i);
  return v;
}

// Lower pictures: constants at the corners of the colour cube and pseudo-random
// spreads, so every upper value meets many different lower values.
std::vector<std::vector<uint16_t>> lowerPictures(int spreads) {
  std::vector<std::vector<uint16_t>> pictures;
  // 0x001F is full blue in both formats. 0x03E0 and 0x7C00 are full green and red in RGB555,
  // 0x07E0 and 0xF800 the same in RGB565. 0x8000 sets only bit 15, which is the top red bit in
  // RGB565 but lies outside the channels in RGB555.
  for (uint16_t c : {0x0000, 0xFFFF, 0x7FFF, 0x8000, 0x001F, 0x03E0, 0x07E0, 0x7C00, 0xF800})
    pictures.emplace_back(ALL_VALUES, c);
  // The fixed seed gives the same pictures on each run, so a picture index in a failure message
  // can be reproduced. The state carries on from one picture to the next, which keeps the spreads
  // different.
  uint32_t state = 0x12345678;
  for (int s = 0; s < spreads; ++s) {
    std::vector<uint16_t> p(ALL_VALUES);
    for (auto& v : p) {
      state = state * 1664525u + 1013904223u;
      // The low bits of a generator that wraps at a power of two repeat after short periods, so
      // the pixel comes from the upper half.
      v = static_cast<uint16_t>(state >> 16);
    }
    // The spreads follow the nine constants, so lowers.back() is pseudo-random whenever spreads is
    // at least 1. Tests that want a varied picture depend on this order.
    pictures.push_back(std::move(p));
  }
  return pictures;
}

// The first index where two pictures differ, or -1.
long firstDifference(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
  // Only the length of a is walked, so b must be at least as long.
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return static_cast<long>(i);
  return -1;
}

using BlendFn = void (*)(uint16_t*, const uint16_t*, size_t, PixelFormat);

// The kernel is held as a pointer to a member of the table, so one entry can be applied to the
// scalar table and to a vector table alike. crossFade has an extra level parameter, does not fit
// BlendFn and is tested separately.
struct BlendCase {
  const char* name;
  BlendFn PixelKernels::*kernel;
};

const BlendCase BLENDS[] = {
    {"selfKey", &PixelKernels::selfKey},
    {"difference", &PixelKernels::difference},
    {"blueKey", &PixelKernels::blueKey},
};

TEST(PixelKernels, BlendsMatchReferenceForEveryUpperValue) {
  const auto lowers = lowerPictures(24);
  const auto uppers = everyValue();
  for (const PixelKernels* table : vectorTables()) {
    for (const BlendCase& blend : BLENDS) {
      for (PixelFormat format : FORMATS) {
        for (size_t li = 0; li < lowers.size(); ++li) {
          // The kernels write their result over the upper picture, so both runs need a fresh copy
          // of it.
          auto expected = uppers, actual = uppers;
          (scalarKernels().*blend.kernel)(expected.data(), lowers[li].data(), ALL_VALUES, format);
          (table->*blend.kernel)(actual.data(), lowers[li].data(), ALL_VALUES, format);
          const long at = firstDifference(expected, actual);
          // The streamed message is evaluated only when the assertion fails, so the arrays are
          // never indexed with -1.
          ASSERT_EQ(at, -1) << table->name << " " << blend.name << " " << formatName(format) << " lower picture "
                            << li << " upper 0x" << std::hex << at << " lower 0x" << lowers[li][at] << ": want 0x"
                            << expected[at] << " got 0x" << actual[at];
        }
      }
    }
  }
}

// Each result channel depends only on the upper pixel and the same channel of
// the lower one, so lower pictures holding every channel value (0..63, five-bit
// channels taking it modulo 32), with and without bit 15, make the comparison
// exhaustive.
TEST(PixelKernels, BlendsMatchReferenceForEveryUpperValueAndLowerChannel) {
  const auto uppers = everyValue();
  for (const PixelKernels* table : vectorTables()) {
    for (const BlendCase& blend : BLENDS) {
      for (PixelFormat format : FORMATS) {
        // The low six bits of v are the channel value and bit 6 becomes bit 15 in RGB555. In
        // RGB565 bit 15 belongs to red, so the second 64 rounds repeat the first.
        for (unsigned v = 0; v < 128; ++v) {
          // For v = 70 both c and c5 are 6. RGB565 gives 6 << 11, 6 << 5 and 25, which is 0x30D9.
          // RGB555 gives bit 15, 6 << 10, 25 << 5 and 6, which is 0x9B26. One channel counts down
          // while the others count up, so the three do not simply carry the same value.
          const unsigned c = v & 63, c5 = v & 31;
          const uint16_t lower = format == PixelFormat::RGB565
                                     ? static_cast<uint16_t>((c5 << 11) | (c << 5) | (31 - c5))
                                     : static_cast<uint16_t>(((v >> 6) << 15) | (c5 << 10) | ((31 - c5) << 5) | c5);
          const std::vector<uint16_t> lowers(ALL_VALUES, lower);
          auto expected = uppers, actual = uppers;
          (scalarKernels().*blend.kernel)(expected.data(), lowers.data(), ALL_VALUES, format);
          (table->*blend.kernel)(actual.data(), lowers.data(), ALL_VALUES, format);
          const long at = firstDifference(expected, actual);
          ASSERT_EQ(at, -1) << table->name << " " << blend.name << " " << formatName(format) << " upper 0x"
                            << std::hex << at << " lower 0x" << lower << ": want 0x" << expected[at] << " got 0x"
                            << actual[at];
        }
      }
    }
  }
}

TEST(PixelKernels, CrossFadeMatchesReferenceAtEveryLevel) {
  // Six spreads and nine constants make 15 pictures. With 32 levels that is already 480 full
  // pictures for each table and format.
  const auto lowers = lowerPictures(6);
  const auto uppers = everyValue();
  for (const PixelKernels* table : vectorTables()) {
    for (PixelFormat format : FORMATS) {
      for (unsigned level = 0; level <= 31; ++level) {
        for (size_t li = 0; li < lowers.size(); ++li) {
          auto expected = uppers, actual = uppers;
          scalarKernels().crossFade(expected.data(), lowers[li].data(), ALL_VALUES, format, level);
          table->crossFade(actual.data(), lowers[li].data(), ALL_VALUES, format, level);
          const long at = firstDifference(expected, actual);
          ASSERT_EQ(at, -1) << table->name << " crossFade " << formatName(format) << " level " << level
                            << " lower picture " << li << " upper 0x" << std::hex << at;
        }
      }
    }
  }
}

// The one-pass trail against the reference's own one-pass trail, and that one
// against the five steps it stands for.
TEST(PixelKernels, TrailMatchesReferenceAndTheFiveSteps) {
  const auto lowers = lowerPictures(2);
  const auto s0 = everyValue();
  // The last two pictures are the pseudo-random spreads, so the two trail pictures differ from
  // each other and from pixel to pixel.
  const auto& t0 = lowers[lowers.size() - 1];
  const auto& t1 = lowers[lowers.size() - 2];
  for (PixelFormat format : FORMATS) {
    for (unsigned level : {0u, 1u, 15u, 22u, 31u}) {
      // Declarators sharing one auto must deduce the same type, so the zero-filled picture is
      // spelled out as a vector and not as a bare count.
      auto s = s0, a0 = t0, a1 = t1, a2 = std::vector<uint16_t>(ALL_VALUES);
      scalarKernels().trail(s.data(), a0.data(), a1.data(), a2.data(), ALL_VALUES, format, level);
      // The steps: T2 <- S, S over T1, S over T0, T0 <- T1, T1 <- T2.
      auto stepS = s0, step0 = t0, step1 = t1, step2 = std::vector<uint16_t>(ALL_VALUES);
      // S must be saved before the fades change it, because the unfaded picture becomes the new T1
      // at the end.
      step2 = stepS;
      scalarKernels().crossFade(stepS.data(), step1.data(), ALL_VALUES, format, level);
      scalarKernels().crossFade(stepS.data(), step0.data(), ALL_VALUES, format, level);
      // T0 has to take the old T1 before T1 is overwritten. The other way round, both would end up
      // holding the unfaded S.
      step0 = step1;
      step1 = step2;
      ASSERT_EQ(s, stepS);
      ASSERT_EQ(a0, step0);
      ASSERT_EQ(a1, step1);
      ASSERT_EQ(a2, step2);
      for (const PixelKernels* table : vectorTables()) {
        auto vs = s0, v0 = t0, v1 = t1, v2 = std::vector<uint16_t>(ALL_VALUES);
        // Starting one pixel in leaves 65535 pixels, an odd count, so the run cannot be made of
        // whole vectors.
        table->trail(vs.data() + 1, v0.data() + 1, v1.data() + 1, v2.data() + 1, ALL_VALUES - 1, format, level);
        // The reference runs again with the same offset, since pixel 0 now stays untouched and the
        // full-length result above would differ there.
        auto rs = s0, r0 = t0, r1 = t1, r2 = std::vector<uint16_t>(ALL_VALUES);
        scalarKernels().trail(rs.data() + 1, r0.data() + 1, r1.data() + 1, r2.data() + 1, ALL_VALUES - 1, format,
                              level);
        ASSERT_EQ(firstDifference(vs, rs), -1) << table->name << " " << formatName(format) << " level " << level;
        ASSERT_EQ(v0, r0);
        ASSERT_EQ(v1, r1);
        ASSERT_EQ(v2, r2);
      }
    }
  }
}

// Counts that are not whole vectors, at addresses that are not aligned.
TEST(PixelKernels, OddCountsAndOffsetsMatchReference) {
  const auto lowers = lowerPictures(1);
  const auto& lower = lowers.back();
  const auto uppers = everyValue();
  for (const PixelKernels* table : vectorTables()) {
    // A 128-bit register holds eight 16-bit pixels and a 256-bit one sixteen. The counts fall
    // short of a register or run just past a multiple: 17 is 2 * 8 + 1 or 16 + 1, and 1001 is 125
    // * 8 + 1 or 62 * 16 + 9.
    for (size_t count : {size_t{1}, size_t{7}, size_t{15}, size_t{17}, size_t{33}, size_t{1001}}) {
      for (PixelFormat format : FORMATS) {
        for (const BlendCase& blend : BLENDS) {
          // The upper pointer starts two bytes into its buffer and the lower one six, so the two
          // are also offset from each other. The whole pictures are compared afterwards, so a
          // pixel changed before the start or past count shows up as well.
          auto expected = uppers, actual = uppers;
          (scalarKernels().*blend.kernel)(expected.data() + 1, lower.data() + 3, count, format);
          (table->*blend.kernel)(actual.data() + 1, lower.data() + 3, count, format);
          ASSERT_EQ(firstDifference(expected, actual), -1) << table->name << " " << blend.name << " " << count;
        }
        auto expected = uppers, actual = uppers;
        scalarKernels().crossFade(expected.data() + 1, lower.data() + 3, count, format, 9);
        table->crossFade(actual.data() + 1, lower.data() + 3, count, format, 9);
        ASSERT_EQ(firstDifference(expected, actual), -1) << table->name << " crossFade " << count;
      }
      // negative and copy take no format, so they run once per count, outside the format loop.
      auto expected = uppers, actual = uppers;
      scalarKernels().negative(expected.data() + 1, count);
      table->negative(actual.data() + 1, count);
      ASSERT_EQ(firstDifference(expected, actual), -1) << table->name << " negative " << count;
      // Both pictures are reset, so the pixels around the copied range are again the known ones
      // and a stray write stands out.
      expected = uppers, actual = uppers;
      scalarKernels().copy(expected.data() + 1, lower.data() + 3, count);
      table->copy(actual.data() + 1, lower.data() + 3, count);
      ASSERT_EQ(firstDifference(expected, actual), -1) << table->name << " copy " << count;
    }
  }
}

TEST(PixelKernels, CopyAndNegativeMatchReference) {
  const auto uppers = everyValue();
  const auto lowers = lowerPictures(1);
  for (const PixelKernels* table : vectorTables()) {
    auto expected = uppers, actual = uppers;
    scalarKernels().negative(expected.data(), ALL_VALUES);
    table->negative(actual.data(), ALL_VALUES);
    EXPECT_EQ(firstDifference(expected, actual), -1) << table->name;
    // No reset is needed here, because the copy replaces every pixel the negative left. The EXPECT
    // above lets this check run even if the negative differed.
    scalarKernels().copy(expected.data(), lowers.back().data(), ALL_VALUES);
    table->copy(actual.data(), lowers.back().data(), ALL_VALUES);
    EXPECT_EQ(firstDifference(expected, actual), -1) << table->name;
  }
}

// Mirrors over pictures of several widths (vector blocks plus leftovers, odd
// widths with a middle column) and a pitch wider than the row.
TEST(PixelKernels, MirrorsMatchReference) {
  for (const PixelKernels* table : vectorTables()) {
    for (int width : {320, 1, 7, 17, 33, 47, 64}) {
      for (int height : {240, 1, 5}) {
        // The pitch is in bytes: two per pixel and six of padding, so a row of width 7 takes 20.
        const size_t pitch = static_cast<size_t>(width) * 2 + 6;
        std::vector<uint8_t> picture(pitch * height);
        // The padding is filled too, so the full comparison notices a mirror that writes into it.
        // The i >> 8 term stops the pattern from repeating every 256 bytes: byte 0 is 0 and byte
        // 256 is 1.
        for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
        for (auto kernel : {&PixelKernels::mirrorLeftRight, &PixelKernels::mirrorTopBottom}) {
          auto expected = picture, actual = picture;
          (scalarKernels().*kernel)(expected.data(), width, height, pitch);
          (table->*kernel)(actual.data(), width, height, pitch);
          ASSERT_EQ(expected, actual) << table->name << " width " << width << " height " << height;
        }
      }
    }
  }
}

// Every 24-bit value of each channel, in rows of several lengths, read from the
// very end of a buffer so that a read past the row would be caught.
TEST(PixelKernels, ConvertRowMatchesReference) {
  std::vector<uint8_t> bytes(3 * 65536);
  uint32_t state = 99;
  for (size_t i = 0; i < bytes.size(); ++i) {
    state = state * 1664525u + 1013904223u;
    // i / 3 is the same for the three bytes of a pixel, so bytes 15 to 17 are all 5. Rows are
    // taken from the end of the buffer, so only the 65536-pixel row reaches this ramp.
    bytes[i] = static_cast<uint8_t>(i < 3 * 256 ? i / 3 : state >> 24);  // first 256 pixels grey ramp
  }
  for (const PixelKernels* table : vectorTables()) {
    for (PixelFormat format : FORMATS) {
      for (size_t count : {size_t{320}, size_t{65536}, size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{31}}) {
        // The row is copied into a vector of exactly 3 * count bytes, so its last pixel ends at
        // the vector's end.
        std::vector<uint8_t> source(bytes.end() - static_cast<long>(3 * count), bytes.end());
        // The extra pixel is a guard behind the row. Comparing the pictures would miss it if both
        // kernels overwrote it alike, so it is also checked against its own value.
        std::vector<uint16_t> expected(count + 1, 0xABCD), actual(count + 1, 0xABCD);
        scalarKernels().convertRow(expected.data(), source.data(), count, format);
        table->convertRow(actual.data(), source.data(), count, format);
        ASSERT_EQ(firstDifference(expected, actual), -1) << table->name << " " << formatName(format) << " " << count;
        EXPECT_EQ(actual[count], 0xABCD);
      }
    }
  }
}

// Every value of each channel byte alone: the channel keeps exactly its top
// bits, with no rounding.
TEST(PixelKernels, ConvertRowKeepsTopBitsOfEachChannel) {
  std::vector<uint8_t> source(3 * 256 * 3);
  // Channel c fills its own block of 256 pixels and leaves the other two bytes at 0. For c = 1 and
  // v = 200 that is pixel 456, byte 1369.
  for (int c = 0; c < 3; ++c)
    for (int v = 0; v < 256; ++v) source[3 * (c * 256 + v) + c] = static_cast<uint8_t>(v);
  std::vector<uint16_t> out(3 * 256);
  for (PixelFormat format : FORMATS) {
    for (const PixelKernels* table : vectorTables()) {
      // The results are held against plain shifts here and not against the scalar table, so a
      // mistake shared by both would still show.
      table->convertRow(out.data(), source.data(), out.size(), format);
      for (unsigned v = 0; v < 256; ++v) {
        const bool wide = format == PixelFormat::RGB565;
        ASSERT_EQ(out[v], v >> 3) << "blue " << v;
        // Green is six bits wide only in RGB565. For v = 200 it is 50 << 5 = 1600 there and 25 <<
        // 5 = 800 in RGB555.
        ASSERT_EQ(out[256 + v], (v >> (wide ? 2 : 3)) << 5) << "green " << v;
        ASSERT_EQ(out[512 + v], (v >> 3) << (wide ? 11 : 10)) << "red " << v;
      }
    }
  }
}

}  // namespace
