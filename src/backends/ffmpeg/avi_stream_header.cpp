#include "backends/ffmpeg/avi_stream_header.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include <unistd.h>

#include "platform/file_kind.h"

namespace platform::ffmpeg {
namespace {

// The header list sits at the start of the file; a larger one is not read.
constexpr size_t HEADER_READ_LIMIT = 64 * 1024;
constexpr size_t STRH_SCALE = 20, STRH_RATE = 24, STRH_LENGTH = 32, STRH_MIN_SIZE = 36;

uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

bool isFourcc(const uint8_t* p, const char* code) { return std::memcmp(p, code, 4) == 0; }

// Walks the chunks of [begin, end); descends into LIST hdrl and LIST strl.
bool findVideoHeader(const uint8_t* begin, const uint8_t* end, StreamInfo& out) {
  const uint8_t* p = begin;
  while (end - p >= 8) {
    const uint32_t size = le32(p + 4);
    const uint8_t* body = p + 8;
    if (size > static_cast<size_t>(end - body)) return false;
    if (isFourcc(p, "LIST") && size >= 4 && (isFourcc(body, "hdrl") || isFourcc(body, "strl"))) {
      if (findVideoHeader(body + 4, body + size, out)) return true;
    } else if (isFourcc(p, "strh") && size >= STRH_MIN_SIZE && isFourcc(body, "vids")) {
      out.dwScale = le32(body + STRH_SCALE);
      out.dwRate = le32(body + STRH_RATE);
      out.dwLength = le32(body + STRH_LENGTH);
      return true;
    }
    p = body + size + (size & 1);  // chunks are padded to even sizes
  }
  return false;
}

}  // namespace

bool readAviVideoHeader(const std::string& path, StreamInfo& out) {
  const int fd = openRegularFileForReading(path);
  if (fd < 0) return false;
  const bool found = readAviVideoHeader(fd, out);
  ::close(fd);
  return found;
}

bool readAviVideoHeader(int fd, StreamInfo& out) {
  std::vector<uint8_t> bytes(HEADER_READ_LIMIT);
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  if (bytes.size() < 12 || !isFourcc(bytes.data(), "RIFF") || !isFourcc(bytes.data() + 8, "AVI ")) return false;
  // Only the part read is walked, so a header list cut short is not found.
  const uint8_t* first = bytes.data() + 12;
  const uint8_t* end = bytes.data() + bytes.size();
  while (end - first >= 12) {
    const uint32_t size = le32(first + 4);
    if (isFourcc(first, "LIST") && isFourcc(first + 8, "hdrl")) {
      const size_t available = static_cast<size_t>(end - first - 12);
      const size_t listEnd = size >= 4 ? std::min<size_t>(size - 4, available) : 0;
      return findVideoHeader(first + 12, first + 12 + listEnd, out);
    }
    if (size > static_cast<size_t>(end - first - 8)) return false;
    first += 8 + size + (size & 1);
  }
  return false;
}

}  // namespace platform::ffmpeg
