#include "backends/ffmpeg/ffmpeg_frame_decoder.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

#include "platform/bitmap.h"

namespace platform::ffmpeg {
namespace {

// Up to this many frames ahead the decoder reads on instead of seeking.
constexpr int64_t FORWARD_LIMIT = 12;
constexpr int MAX_DECODE_ERRORS = 64;
constexpr int DECODER_THREADS = 1;

// Raw RGB and palette pictures are handed out as stored; everything else is
// converted to 24-bit BGR.
bool deliveredAsStored(const AVCodecParameters* par, int pixelFormat) {
  if (par->codec_id != AV_CODEC_ID_RAWVIDEO) return false;
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(pixelFormat));
  if (!desc) return false;
  if (desc->flags & AV_PIX_FMT_FLAG_PAL) return desc->nb_components == 1 || desc->nb_components == 3;
  const bool packedRgb = (desc->flags & AV_PIX_FMT_FLAG_RGB) && !(desc->flags & AV_PIX_FMT_FLAG_PLANAR) &&
                         !(desc->flags & AV_PIX_FMT_FLAG_BE) && !(desc->flags & AV_PIX_FMT_FLAG_BITSTREAM);
  return packedRgb;
}

}  // namespace

FfmpegFrameDecoder::FfmpegFrameDecoder(std::shared_ptr<Demuxer> demuxer) : d_(std::move(demuxer)) {}

FfmpegFrameDecoder::~FfmpegFrameDecoder() {
  if (d_->reader == this) d_->reader = nullptr;
  sws_freeContext(sws_);
  av_frame_free(&frame_);
  av_packet_free(&packet_);
  avcodec_free_context(&codec_);
}

bool FfmpegFrameDecoder::open() {
  const AVCodecParameters* par = d_->stream->codecpar;
  const AVCodec* codec = avcodec_find_decoder(par->codec_id);
  if (!codec) return false;
  codec_ = avcodec_alloc_context3(codec);
  packet_ = av_packet_alloc();
  frame_ = av_frame_alloc();
  if (!codec_ || !packet_ || !frame_) return false;
  if (avcodec_parameters_to_context(codec_, par) < 0) return false;
  // One thread: frames come out as soon as their packet went in, and an
  // open starts no threads. Measured at 320x240 (bench/clips
  // decoder_threads_bench), one thread opens fastest for every codec (H.264
  // 0.78 ms against 1.0 ms with two frame threads and 7 ms with one per
  // core) and decodes on as fast as two slice threads; frame threads cost
  // more than they give there. Layers decode side by side in the mixer.
  codec_->thread_count = DECODER_THREADS;
  codec_->thread_type = 0;
  // Pictures that grow beyond the stream's declared size mid-stream stop
  // at the same limit.
  codec_->max_pixels = int64_t{MAX_STREAM_SIDE} * MAX_STREAM_SIDE;
  if (avcodec_open2(codec_, codec, nullptr) < 0) return false;
  const AVCodecDescriptor* desc = avcodec_descriptor_get(par->codec_id);
  intraOnly_ = desc && (desc->props & AV_CODEC_PROP_INTRA_ONLY);
  width_ = par->width;
  height_ = par->height;
  // Nothing has been read since the container was opened.
  next_ = d_->reader == nullptr ? 0 : UNKNOWN;
  if (d_->reader == nullptr) d_->reader = this;
  return true;
}

const uint8_t* FfmpegFrameDecoder::getFrame(uint32_t n, size_t* byteCount) {
  if (shown_ != static_cast<int64_t>(n)) {
    shown_ = UNKNOWN;
    if (!decodeFrame(n)) return nullptr;
    shown_ = n;
  }
  if (byteCount) *byteCount = outBytes_;
  return out_.data();
}

bool FfmpegFrameDecoder::decodeFrame(int64_t n) {
  if (d_->frameDuration.num <= 0) return false;
  if (d_->reader != this || needsSeek(n)) {
    if (!seek(n)) return false;
  }
  int64_t backoff = FORWARD_LIMIT + 1;
  for (;;) {
    int64_t index = 0;
    if (!decodeNext(n, index)) return false;
    if (index < n) continue;
    if (index > n && seeked_ && n > 0 && seekTarget_ > d_->startPts) {
      // The key frame found comes after frame n in display order (frames
      // reordered around it): start further back.
      if (!seekTo(std::max(d_->startPts, ptsOf(n - backoff)))) return false;
      backoff *= 2;
      continue;
    }
    seeked_ = false;
    return deliver();
  }
}

bool FfmpegFrameDecoder::needsSeek(int64_t n) const {
  if (next_ == UNKNOWN || n < next_) return true;
  if (n - next_ <= FORWARD_LIMIT) return false;
  if (drained_) return true;
  // Far ahead: seek only when a key frame lies between here and n.
  const AVIndexEntry* key = avformat_index_get_entry_from_timestamp(d_->stream, ptsOf(n), AVSEEK_FLAG_BACKWARD);
  return !key || key->timestamp > ptsOf(next_);
}

int64_t FfmpegFrameDecoder::ptsOf(int64_t n) const {
  return d_->startPts + av_rescale(n, d_->frameDuration.num, d_->frameDuration.den);
}

int64_t FfmpegFrameDecoder::indexOf(int64_t pts) const {
  return av_rescale_rnd(pts - d_->startPts, d_->frameDuration.den, d_->frameDuration.num, AV_ROUND_NEAR_INF);
}

bool FfmpegFrameDecoder::seek(int64_t n) { return seekTo(ptsOf(n)); }

bool FfmpegFrameDecoder::seekTo(int64_t pts) {
  d_->reader = this;
  seekTarget_ = pts;
  if (av_seek_frame(d_->format, d_->stream->index, pts, AVSEEK_FLAG_BACKWARD) < 0 &&
      avformat_seek_file(d_->format, d_->stream->index, INT64_MIN, pts, pts, 0) < 0)
    return false;
  avcodec_flush_buffers(codec_);
  next_ = UNKNOWN;
  lastPacket_ = UNKNOWN;
  drained_ = false;
  flushing_ = false;
  seeked_ = true;
  return true;
}

// The next picture the decoder puts out, and its frame number; false once
// the stream is drained or too many pictures in a row fail.
bool FfmpegFrameDecoder::decodeNext(int64_t wanted, int64_t& index) {
  for (int errors = 0;;) {
    if (drained_) return false;
    const int result = avcodec_receive_frame(codec_, frame_);
    if (result == 0) {
      index = receivedIndex();
      next_ = index + 1;
      return true;
    }
    if (result == AVERROR_EOF || (result == AVERROR(EAGAIN) && flushing_)) {
      drained_ = true;
      return false;
    }
    if (result != AVERROR(EAGAIN)) {
      if (++errors > MAX_DECODE_ERRORS) return false;
      continue;  // a damaged picture; go on with the next
    }
    feedPacket(wanted);
  }
}

// Pictures without a time stamp follow the last one counted.
int64_t FfmpegFrameDecoder::receivedIndex() {
  const int64_t delay = d_->timestampsAreChunks ? codec_->has_b_frames : 0;
  const int64_t pts = frame_->best_effort_timestamp;
  if (pts != AV_NOPTS_VALUE) return indexOf(pts) - delay;
  if (flushing_ && lastPacket_ != UNKNOWN) return ++lastPacket_ - delay;  // pictures held back until the end
  return next_ != UNKNOWN ? next_ : 0;
}

// One packet of the stream into the decoder; at the end of the file, the
// request to drain it.
void FfmpegFrameDecoder::feedPacket(int64_t wanted) {
  if (av_read_frame(d_->format, packet_) < 0) {
    flushing_ = true;
    avcodec_send_packet(codec_, nullptr);
    return;
  }
  if (packet_->stream_index == d_->stream->index) {
    if (packet_->dts != AV_NOPTS_VALUE) lastPacket_ = indexOf(packet_->dts);
    if (!skippedUndecoded(wanted)) avcodec_send_packet(codec_, packet_);  // a damaged packet is dropped
  }
  av_packet_unref(packet_);
}

// Every picture of an intra-only stream stands alone: those before frame
// wanted need not be decoded at all.
bool FfmpegFrameDecoder::skippedUndecoded(int64_t wanted) {
  if (!intraOnly_) return false;
  const int64_t pts = packet_->pts != AV_NOPTS_VALUE ? packet_->pts : packet_->dts;
  if (pts == AV_NOPTS_VALUE || indexOf(pts) >= wanted) return false;
  next_ = indexOf(pts) + 1;
  return true;
}

bool FfmpegFrameDecoder::deliver() {
  if (!streamSizeAccepted(frame_->width, frame_->height)) return false;
  return deliveredAsStored(d_->stream->codecpar, frame_->format) ? copyStored() : convertToBgr();
}

void FfmpegFrameDecoder::writeHeader(int32_t width, int32_t height, int bitCount, uint32_t imageBytes,
                                     uint32_t colours) {
  BitmapInfoHeader header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = static_cast<uint16_t>(bitCount);
  header.biCompression = BI_RGB;
  header.biSizeImage = imageBytes;
  header.biClrUsed = colours;
  std::memcpy(out_.data(), &header, sizeof header);
}

// The stored rows and bit count; bottom row first (positive height) only
// when the file stores them so.
bool FfmpegFrameDecoder::copyStored() {
  const int w = frame_->width, h = frame_->height;
  const auto format = static_cast<AVPixelFormat>(frame_->format);
  const int rowBytes = av_image_get_linesize(format, w, 0);
  if (rowBytes <= 0 || rowBytes % w) return false;
  const int bitCount = 8 * (rowBytes / w);
  const bool palette = av_pix_fmt_desc_get(format)->flags & AV_PIX_FMT_FLAG_PAL;
  const uint32_t colours = palette ? 256 : 0;
  const size_t stride = static_cast<size_t>(bitmapStride(w, bitCount));
  const size_t tableBytes = colours * sizeof(RgbQuad);
  outBytes_ = sizeof(BitmapInfoHeader) + tableBytes + stride * h;
  out_.assign(outBytes_, 0);
  writeHeader(w, d_->storedBottomUp ? h : -h, bitCount, static_cast<uint32_t>(stride * h), colours);
  uint8_t* dst = out_.data() + sizeof(BitmapInfoHeader);
  if (palette) {
    // FFmpeg's palette entries are native 32-bit ARGB: B, G, R, A in memory.
    std::memcpy(dst, frame_->data[1], tableBytes);
    for (size_t i = 3; i < tableBytes; i += 4) dst[i] = 0;
    dst += tableBytes;
  }
  for (int r = 0; r < h; ++r) {
    const int pictureRow = d_->storedBottomUp ? h - 1 - r : r;
    std::memcpy(dst + r * stride, frame_->data[0] + static_cast<ptrdiff_t>(pictureRow) * frame_->linesize[0],
                rowBytes);
  }
  return true;
}

// 24-bit BGR at the stream's own size, bottom row first.
bool FfmpegFrameDecoder::convertToBgr() {
  const size_t stride = static_cast<size_t>(bitmapStride(width_, 24));
  // swscale's vector loops may store a few bytes past the last pixel of a
  // row; the last row it writes ends the frame, so the buffer goes on.
  outBytes_ = sizeof(BitmapInfoHeader) + stride * height_;
  out_.resize(outBytes_ + AV_INPUT_BUFFER_PADDING_SIZE);
  sws_ = sws_getCachedContext(sws_, frame_->width, frame_->height, static_cast<AVPixelFormat>(frame_->format),
                              width_, height_, AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!sws_) return false;
  writeHeader(width_, height_, 24, static_cast<uint32_t>(stride * height_), 0);
  uint8_t* bottomRow = out_.data() + sizeof(BitmapInfoHeader) + stride * (height_ - 1);
  uint8_t* dst[4] = {bottomRow, nullptr, nullptr, nullptr};
  int dstStride[4] = {-static_cast<int>(stride), 0, 0, 0};
  sws_scale(sws_, frame_->data, frame_->linesize, 0, frame_->height, dst, dstStride);
  return true;
}

std::unique_ptr<FrameDecoder> openFrameDecoder(std::shared_ptr<Demuxer> demuxer) {
  auto decoder = std::make_unique<FfmpegFrameDecoder>(std::move(demuxer));
  if (!decoder->open()) return nullptr;
  return decoder;
}

}  // namespace platform::ffmpeg
