/*
 * Recognises an animated WebP and plays it from memory. open loads the file into bytes_ and fills
 * in the canvas size and frame times; startDecoding then builds a decoder over those same bytes,
 * and each next call advances it by one frame. The two later steps depend on a successful open,
 * and bytes_ has to stay unchanged while the decoder lives.
 */
#include "backends/ffmpeg/webp_animation.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::ffmpeg {
namespace {

constexpr size_t RIFF_HEADER = 8;  // "RIFF" and the size of what follows

// Reads size bytes from offset 0 into bytes; false on a read error or an
// early end.
bool readWhole(int descriptor, size_t size, std::vector<uint8_t>& bytes) {
  bytes.resize(size);
  size_t done = 0;
  while (done < size) {
    const ssize_t got = ::pread(descriptor, bytes.data() + done, size - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

struct DemuxDelete {
  void operator()(WebPDemuxer* demuxer) const { WebPDemuxDelete(demuxer); }
};

}  // namespace

bool isAnimatedWebp(int descriptor) {
  unsigned char head[21];
  // 21 bytes reach just past the flags: 12 of RIFF header and form name, 8 of chunk header, then
  // the flag byte at index 20.
  if (descriptor < 0 || ::pread(descriptor, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head)) return false;
  return std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WEBPVP8X", 8) == 0 && (head[20] & 0x02) != 0;
}

bool WebpAnimation::open(int descriptor, std::string& reason) {
  struct stat status {};
  unsigned char head[RIFF_HEADER];
  if (::fstat(descriptor, &status) != 0 || ::pread(descriptor, head, sizeof head, 0) != sizeof head) {
    reason = "damaged: the file cannot be read";
    return false;
  }
  // Only what the RIFF header claims is read: whatever follows is no part
  // of the picture, and a file shorter than that is cut off.
  const size_t declared =
      RIFF_HEADER + (head[4] | head[5] << 8 | head[6] << 16 | static_cast<size_t>(head[7]) << 24);
  // Checked before the buffer is sized, so a short file with a huge claimed size allocates
  // nothing. Size bytes 10 27 00 00 (hex) mean 10000, so 10008 bytes must be there.
  if (static_cast<size_t>(status.st_size) < declared) {
    reason = "damaged: the animated WebP is cut short";
    return false;
  }
  if (!readWhole(descriptor, declared, bytes_)) {
    reason = "damaged: the file cannot be read";
    return false;
  }
  const WebPData data{bytes_.data(), bytes_.size()};
  // The demuxer points into bytes_ without copying and is freed on every return below.
  const std::unique_ptr<WebPDemuxer, DemuxDelete> demuxer(WebPDemux(&data));
  const uint32_t frames = demuxer ? WebPDemuxGetI(demuxer.get(), WEBP_FF_FRAME_COUNT) : 0;
  if (frames == 0) {
    reason = "damaged: the animated WebP cannot be read";
    return false;
  }
  width_ = static_cast<int>(WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_WIDTH));
  height_ = static_cast<int>(WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_HEIGHT));
  // Clearing keeps a second open from adding to the first one's times.
  durations_.clear();
  durations_.reserve(frames);
  WebPIterator frame;
  // libwebp numbers frames from 1; asking for 0 would give the last one.
  for (uint32_t n = 1; n <= frames; ++n) {
    if (!WebPDemuxGetFrame(demuxer.get(), static_cast<int>(n), &frame)) {
      WebPDemuxReleaseIterator(&frame);
      reason = "damaged: the animated WebP cannot be read";
      return false;
    }
    // A frame of 0 or 10 ms is recorded as 100, while 11 stays 11.
    durations_.push_back(frame.duration <= WEBP_SHORTEST_SHOWN_MS ? WEBP_SHORT_FRAME_SHOWN_MS : frame.duration);
  }
  WebPDemuxReleaseIterator(&frame);
  return true;
}

bool WebpAnimation::startDecoding() {
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) return false;
  options.color_mode = MODE_RGBA;
  options.use_threads = 1;
  const WebPData data{bytes_.data(), bytes_.size()};
  // Replacing the decoder also rewinds: the next frame is the first again.
  decoder_.reset(WebPAnimDecoderNew(&data, &options));
  return decoder_ != nullptr;
}

const uint8_t* WebpAnimation::next() {
  uint8_t* canvas = nullptr;
  int timestamp = 0;
  // The canvas belongs to the decoder, so callers must not free it.
  if (!decoder_ || !WebPAnimDecoderGetNext(decoder_.get(), &canvas, &timestamp)) return nullptr;
  return canvas;
}

}  // namespace platform::ffmpeg
