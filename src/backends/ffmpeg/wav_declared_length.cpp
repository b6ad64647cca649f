/*
 * Works out a WAV's playing time by walking its chunks from byte 12, keeping the byte rate from
 * the format chunk until the data chunk's size can be divided by it. Reads give their own offsets,
 * so the descriptor's position stays where it was.
 */
#include "backends/ffmpeg/wav_declared_length.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <unistd.h>

namespace platform::ffmpeg {
namespace {

// The chunks before the sound are few and small; a header larger than this
// is not walked.
constexpr int64_t HEADER_WALK_LIMIT = 1 << 20;
constexpr size_t FMT_BYTES_PER_SECOND = 8, FMT_MIN_SIZE = 16;

// The top byte is widened first, as shifting it as an int could reach the sign bit.
uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

bool readAt(int fd, int64_t offset, uint8_t* out, size_t size) {
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::pread(fd, out + got, size - got, static_cast<off_t>(offset + static_cast<int64_t>(got)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

double wavDeclaredSeconds(int fd) {
  uint8_t riff[12];
  if (!readAt(fd, 0, riff, sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
    return 0;
  uint32_t bytesPerSecond = 0;
  for (int64_t at = 12; at < HEADER_WALK_LIMIT;) {
    uint8_t chunk[8 + FMT_MIN_SIZE];
    if (!readAt(fd, at, chunk, 8)) return 0;
    const uint32_t size = le32(chunk + 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= FMT_MIN_SIZE && readAt(fd, at + 8, chunk + 8, FMT_MIN_SIZE))
      bytesPerSecond = le32(chunk + 8 + FMT_BYTES_PER_SECOND);
    if (std::memcmp(chunk, "data", 4) == 0) {
      // The rate must come before the data: 352800 bytes at 176400 a second give 2.0.
      if (bytesPerSecond == 0 || size == 0 || size == UINT32_MAX) return 0;
      return static_cast<double>(size) / bytesPerSecond;
    }
    // Counted in 64 bits so a huge size cannot wrap; size 5 advances 14.
    at += 8 + int64_t{size} + (size & 1);  // chunks are padded to even sizes
  }
  return 0;
}

}  // namespace platform::ffmpeg
