#pragma once
// Internal to the FFmpeg clip backend: the frame decoder of an opened stream.
extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "backends/ffmpeg/ffmpeg_demuxer.h"
#include "platform/video_stream.h"

struct SwsContext;

namespace platform::ffmpeg {

// Decodes frame n of the demuxer's stream by reading on from where the last
// picture came out, or by seeking. Decoders of one demuxer share its read
// position: whichever moved it last reads on, the others seek.
class FfmpegFrameDecoder : public FrameDecoder {
 public:
  explicit FfmpegFrameDecoder(std::shared_ptr<Demuxer> demuxer);
  ~FfmpegFrameDecoder() override;
  FfmpegFrameDecoder(const FfmpegFrameDecoder&) = delete;
  FfmpegFrameDecoder& operator=(const FfmpegFrameDecoder&) = delete;

  // false when the stream's codec cannot be opened.
  bool open();
  const uint8_t* getFrame(uint32_t n, size_t* byteCount) override;

 private:
  static constexpr int64_t UNKNOWN = -1;

  bool decodeFrame(int64_t n);
  bool needsSeek(int64_t n) const;
  int64_t ptsOf(int64_t n) const;
  int64_t indexOf(int64_t pts) const;
  bool seek(int64_t n);
  bool seekTo(int64_t pts);

  bool decodeNext(int64_t wanted, int64_t& index);
  int64_t receivedIndex();
  void feedPacket(int64_t wanted);
  bool skippedUndecoded(int64_t wanted);

  bool deliver();
  void writeHeader(int32_t width, int32_t height, int bitCount, uint32_t imageBytes, uint32_t colours);
  bool copyStored();
  bool convertToBgr();

  std::shared_ptr<Demuxer> d_;
  AVCodecContext* codec_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* frame_ = nullptr;
  SwsContext* sws_ = nullptr;
  std::vector<uint8_t> out_;  // the frame, then room for swscale's overrun
  size_t outBytes_ = 0;       // the frame's own bytes at the start of out_
  int width_ = 0;
  int height_ = 0;
  bool intraOnly_ = false;
  int64_t shown_ = UNKNOWN;  // the frame in out_
  int64_t next_ = UNKNOWN;   // the frame the decoder puts out next
  bool seeked_ = false;      // no picture since the last seek
  int64_t seekTarget_ = 0;
  int64_t lastPacket_ = UNKNOWN;  // frame number of the last packet's dts
  bool flushing_ = false;    // end of file reached, decoder being drained
  bool drained_ = false;
};

// A decoder for the demuxer's stream, or nullptr.
std::unique_ptr<FrameDecoder> openFrameDecoder(std::shared_ptr<Demuxer> demuxer);

}  // namespace platform::ffmpeg
