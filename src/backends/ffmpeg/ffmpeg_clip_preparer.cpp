#include "backends/ffmpeg/ffmpeg_clip_preparer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/cpu.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <numeric>
#include <string_view>

#include "backends/ffmpeg/ffmpeg_copy_source.h"
#include "backends/ffmpeg/ffmpeg_demuxer.h"
#include "backends/ffmpeg/ffmpeg_error_text.h"
#include "backends/ffmpeg/ffmpeg_file_input.h"
#include "backends/ffmpeg/webp_animation.h"

namespace platform::ffmpeg {
namespace {

constexpr int OUT_WIDTH = 320;
constexpr int OUT_HEIGHT = 240;
constexpr int MAX_RATE = 60;
// Full-range 4:2:2: the instrument widens every pixel to 5 or 6 bits a
// channel, so luma detail and clean edges matter more than the last bit of
// chroma; 4:2:2 keeps colour edges of small text and decodes as fast as
// 4:2:0.
constexpr AVPixelFormat OUT_FORMAT = AV_PIX_FMT_YUVJ422P;
// Frame threads each hold pictures of their own (an 8K picture with its
// motion vectors is about 70 MB): above 1080p fewer of them, above 4K none,
// only slice threads, which share the one set of pictures and help where the
// stream has slices or wavefronts (HEVC mostly has).
constexpr int64_t BIG_PICTURE = 1920 * 1088;
constexpr int BIG_PICTURE_THREADS = 4;
constexpr int64_t HUGE_PICTURE = 4096 * 2304;
constexpr int HUGE_PICTURE_SLICE_THREADS = 4;
// Slice threads of the picture chain: the scaler's 240 output lines split
// into more slices cost more in hand-overs than they save, and every extra
// thread competes with the decoder's frame threads (measured: a 1080p source
// prepares in 1.3 s with 4, 1.8 s with one per core on 15 cores).
constexpr int CHAIN_THREADS = 4;

// The cores this process may run on (its CPU affinity), as FFmpeg counts
// them for its own automatic thread counts.
int usableCores() { return std::max(1, av_cpu_count()); }

struct DecodeSize {
  int lowres = 0;  // the decoder puts out 1/2^lowres of each side
  int threadType = FF_THREAD_FRAME | FF_THREAD_SLICE;
  int threads = 0;  // 0: one per core
  int64_t pixels = 0;  // of the pictures put out
};

// A picture above 4K is decoded at half, a quarter or an eighth of its size
// where the decoder can (MPEG-1/2, MPEG-4 Part 2, MJPEG...): still far more
// than 320x240 needs, at a quarter of the memory or less. The threads follow
// the stored size, as the decoder's tables per macroblock still have it.
DecodeSize decodeSize(int width, int height, int maxLowres) {
  DecodeSize size;
  const int64_t stored = static_cast<int64_t>(width) * height;
  size.pixels = stored;
  while (size.pixels > HUGE_PICTURE && size.lowres < maxLowres) {
    ++size.lowres;
    size.pixels /= 4;
  }
  if (stored > HUGE_PICTURE) {
    size.threadType = FF_THREAD_SLICE;
    size.threads = std::min(HUGE_PICTURE_SLICE_THREADS, usableCores());
  } else if (stored > BIG_PICTURE) {
    size.threads = std::min(BIG_PICTURE_THREADS, usableCores());
  }
  return size;
}

// The fill scales to cover first while that picture is at most this many
// times the clip's width or height.
constexpr int COVER_LIMIT = 2;

int evenAtLeastTwo(double v) { return std::max(2, 2 * static_cast<int>(std::lround(v / 2))); }

PrepareResult fail(PrepareStatus status, std::string reason) {
  PrepareResult result;
  result.status = status;
  result.reason = std::move(reason);
  return result;
}

// The only size limit is FFmpeg's own: the check every decoder makes before
// it allocates a picture (with the default limit of pixels).
bool decodableSize(int width, int height) {
  return av_image_check_size2(width, height, INT_MAX, AV_PIX_FMT_NONE, 0, nullptr) >= 0;
}

PrepareResult tooLarge(int width, int height) {
  return fail(PrepareStatus::TOO_LARGE,
              "picture too large to decode (" + std::to_string(width) + "x" + std::to_string(height) + ")");
}

struct FormatInput {
  FileInput file;
  AVFormatContext* context = nullptr;  // the file's container
};
struct FormatOutput {
  ~FormatOutput() {
    if (context && context->pb) avio_closep(&context->pb);
    avformat_free_context(context);
  }
  AVFormatContext* context = nullptr;
};
struct Codec {
  ~Codec() { avcodec_free_context(&context); }
  AVCodecContext* context = nullptr;
};
struct Graph {
  ~Graph() { avfilter_graph_free(&graph); }
  AVFilterGraph* graph = nullptr;
  AVFilterContext* source = nullptr;
  AVFilterContext* sink = nullptr;
  int width = 0, height = 0, format = -1;
};
struct Frame {
  Frame() : frame(av_frame_alloc()) {}
  ~Frame() { av_frame_free(&frame); }
  AVFrame* frame;
};
struct Packet {
  Packet() : packet(av_packet_alloc()) {}
  ~Packet() { av_packet_free(&packet); }
  AVPacket* packet;
};

// One preparation: the source's decoder, the chain and the encoder and muxer.
class Job {
 public:
  Job(const PrepareSettings& settings, const PrepareProgress& progress) : settings_(settings), progress_(progress) {}
  PrepareResult run(const std::string& source, const std::string& outputPath);

 private:
  PrepareResult openSource(const std::string& source);
  PrepareResult openWebpAnimation();
  // The pictures of the source, each through feed.
  PrepareResult readStream(const std::string& outputPath);
  PrepareResult readWebpAnimation(const std::string& outputPath);
  // One picture, its pts and pkt_duration in timeBase_: through the chain
  // into the copy. PREPARED: go on.
  PrepareResult feed(AVFrame* frame, const std::string& outputPath);
  bool buildGraph(const AVFrame* frame, std::string& error);
  PrepareResult openOutput(const std::string& outputPath);
  // Sends frame (nullptr: the end) through the chain and encodes what comes out.
  bool filterAndEncode(AVFrame* frame, std::string& error);
  bool encode(AVFrame* frame, std::string& error);
  bool reportProgress(int64_t pts);

  const PrepareSettings& settings_;
  const PrepareProgress& progress_;
  std::string source_;
  FormatInput input_;
  AVStream* stream_ = nullptr;  // nullptr for an animated WebP
  Codec decoder_;
  std::unique_ptr<WebpAnimation> webp_;
  AVRational timeBase_{1, 1000};  // of the pictures fed
  int64_t start_ = 0, length_ = 0;  // of the source in timeBase_, for the progress
  Graph graph_;
  AVRational rate_{25, 1};
  bool scaleBeforeRate_ = false;
  FormatOutput output_;
  Codec encoder_;
  AVStream* outStream_ = nullptr;
  int64_t framesIn_ = 0;
  int64_t framesOut_ = 0;
  int64_t lastPts_ = AV_NOPTS_VALUE;
  int64_t lastDuration_ = 0;
  bool writeFailed_ = false;
};

PrepareResult Job::openSource(const std::string& source) {
  // Only the local file named: no protocols, no files reached from inside.
  FileKind kind = FileKind::NONE;
  const int opened = input_.file.open(source, kind);
  if (isNonRegularFile(kind)) return fail(PrepareStatus::NOT_A_VIDEO, notRegularFileReason(kind));
  if (opened < 0) return fail(PrepareStatus::NOT_A_VIDEO, "not a video file (" + errorText(opened) + ")");
  input_.context = input_.file.format();
  const std::string_view demuxer = input_.context->iformat->name;
  const bool picture = isPictureDemuxer(demuxer.data());
  if (!picture && !isClipDemuxer(demuxer.data())) return fail(PrepareStatus::NOT_A_VIDEO, "not a video file");
  // image2 names the codec after the file's extension alone: only the
  // pictures meant are decoded, before the stream info decodes anything.
  if (demuxer == "image2" &&
      (input_.context->nb_streams == 0 || !isPictureCodec(input_.context->streams[0]->codecpar->codec_id)))
    return fail(PrepareStatus::NOT_A_VIDEO, "not a video file");
  // FFmpeg 5's WebP decoder takes still pictures only.
  if (picture && isAnimatedWebp(input_.file.descriptor())) return openWebpAnimation();
  // Many containers (MPEG-TS, MPEG-PS, elementary streams, MPEG-4 Part 2 in
  // MP4) tell the picture size only once the stream info has read the first
  // pictures; a size declared before that which no decoder takes is dropped
  // by the stream info, so it is kept for the reason.
  int declaredWidth = 0, declaredHeight = 0;
  if (const AVStream* declared = firstVideoStream(input_.context)) {
    declaredWidth = declared->codecpar->width;
    declaredHeight = declared->codecpar->height;
  }
  if (avformat_find_stream_info(input_.context, nullptr) < 0)
    return fail(PrepareStatus::DAMAGED, "damaged: the streams cannot be read");
  stream_ = firstVideoStream(input_.context);
  if (!stream_ && declaredWidth > 0 && !decodableSize(declaredWidth, declaredHeight))
    return tooLarge(declaredWidth, declaredHeight);
  if (!stream_ && firstVideoStream(input_.context, true))
    return fail(PrepareStatus::DAMAGED,
                picture ? "damaged: the picture does not decode" : "damaged: the picture size cannot be found");
  if (!stream_) return fail(PrepareStatus::NOT_A_VIDEO, "no video stream");
  for (unsigned i = 0; i < input_.context->nb_streams; ++i)
    if (input_.context->streams[i] != stream_) input_.context->streams[i]->discard = AVDISCARD_ALL;

  const AVCodecParameters* par = stream_->codecpar;
  if (!decodableSize(par->width, par->height)) return tooLarge(par->width, par->height);
  const AVCodec* codec = avcodec_find_decoder(par->codec_id);
  if (!codec) return fail(PrepareStatus::NOT_A_VIDEO, "no decoder for this video");
  decoder_.context = avcodec_alloc_context3(codec);
  if (!decoder_.context || avcodec_parameters_to_context(decoder_.context, par) < 0)
    return fail(PrepareStatus::DAMAGED, "damaged: the decoder cannot be set up");
  decoder_.context->pkt_timebase = stream_->time_base;
  const DecodeSize size = decodeSize(par->width, par->height, codec->max_lowres);
  decoder_.context->lowres = size.lowres;
  decoder_.context->thread_type = size.threadType;
  decoder_.context->thread_count = size.threads;
  scaleBeforeRate_ = size.pixels > BIG_PICTURE;
  if (avcodec_open2(decoder_.context, codec, nullptr) < 0)
    return fail(PrepareStatus::DAMAGED, "damaged: the decoder cannot be opened");

  AVRational rate = stream_->avg_frame_rate;
  if (rate.num <= 0 || rate.den <= 0) rate = stream_->r_frame_rate;
  if (rate.num <= 0 || rate.den <= 0) rate = AVRational{25, 1};
  if (av_cmp_q(rate, AVRational{MAX_RATE, 1}) > 0) rate = AVRational{MAX_RATE, 1};
  av_reduce(&rate_.num, &rate_.den, rate.num, rate.den, 1 << 30);
  timeBase_ = stream_->time_base;
  start_ = stream_->start_time == AV_NOPTS_VALUE ? 0 : stream_->start_time;
  length_ = stream_->duration;
  if (length_ <= 0 && input_.context->duration > 0)
    length_ = av_rescale_q(input_.context->duration, AV_TIME_BASE_Q, stream_->time_base);
  return PrepareResult{PrepareStatus::PREPARED, {}, 0};
}

PrepareResult Job::openWebpAnimation() {
  webp_ = std::make_unique<WebpAnimation>();
  std::string reason;
  if (!webp_->open(input_.file.descriptor(), reason)) return fail(PrepareStatus::DAMAGED, reason);
  if (!decodableSize(webp_->width(), webp_->height())) return tooLarge(webp_->width(), webp_->height());
  const ClipRate rate = animationRate(webp_->durations());
  rate_ = AVRational{rate.num, rate.den};
  timeBase_ = AVRational{1, 1000};
  length_ = std::accumulate(webp_->durations().begin(), webp_->durations().end(), int64_t{0});
  scaleBeforeRate_ = static_cast<int64_t>(webp_->width()) * webp_->height() > BIG_PICTURE;
  return PrepareResult{PrepareStatus::PREPARED, {}, 0};
}

bool Job::buildGraph(const AVFrame* frame, std::string& error) {
  avfilter_graph_free(&graph_.graph);
  graph_.graph = avfilter_graph_alloc();
  if (!graph_.graph) {
    error = "out of memory";
    return false;
  }
  graph_.graph->nb_threads = std::min(CHAIN_THREADS, usableCores());
  double rotation = 0;
  const uint8_t* streamMatrix = stream_ ? av_stream_get_side_data(stream_, AV_PKT_DATA_DISPLAYMATRIX, nullptr) : nullptr;
  if (const uint8_t* matrix = streamMatrix) {
    rotation = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
  } else if (const AVFrameSideData* side = av_frame_get_side_data(frame, AV_FRAME_DATA_DISPLAYMATRIX);
             side && side->size >= 9 * sizeof(int32_t)) {
    // A photo's EXIF orientation, as the JPEG decoder puts it on the
    // picture. The mirrored ones (selfie cameras' 2, 4, 5 and 7) are left as
    // stored: the chain only turns.
    const auto* matrix = reinterpret_cast<const int32_t*>(side->data);
    const bool mirrored = static_cast<int64_t>(matrix[0]) * matrix[4] - static_cast<int64_t>(matrix[1]) * matrix[3] < 0;
    if (!mirrored) rotation = av_display_rotation_get(matrix);
  }
  AVRational sar = stream_ ? av_guess_sample_aspect_ratio(input_.context, stream_, const_cast<AVFrame*>(frame))
                           : frame->sample_aspect_ratio;
  if (sar.num <= 0 || sar.den <= 0) sar = AVRational{1, 1};
  const PrepareGeometry geometry =
      prepareGeometry(frame->width, frame->height, sar.num, sar.den, rotation, settings_.fit);

  const std::string sourceArgs = "video_size=" + std::to_string(frame->width) + "x" + std::to_string(frame->height) +
                                 ":pix_fmt=" + std::to_string(frame->format) + ":time_base=" +
                                 std::to_string(timeBase_.num) + "/" + std::to_string(timeBase_.den) +
                                 ":pixel_aspect=" + std::to_string(sar.num) + "/" + std::to_string(sar.den);
  if (avfilter_graph_create_filter(&graph_.source, avfilter_get_by_name("buffer"), "in", sourceArgs.c_str(), nullptr,
                                   graph_.graph) < 0 ||
      avfilter_graph_create_filter(&graph_.sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                   graph_.graph) < 0) {
    error = "the picture chain cannot be made";
    return false;
  }
  // The frame rate filter keeps each picture until the next one comes: for a
  // big source it comes after the scale, so what it keeps is small and the
  // decoder's picture is free again at once.
  const std::string rate =
      "fps=fps=" + std::to_string(rate_.num) + "/" + std::to_string(rate_.den) + ":round=near";
  std::string shaped = scaleBeforeRate_ ? geometry.filterChain + "," + rate : rate + "," + geometry.filterChain;
  // What is transparent shows black, as over an empty layer, not whatever
  // colour the file keeps under it (a logo's is often white).
  const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
  if (format && (format->flags & AV_PIX_FMT_FLAG_ALPHA)) shaped = "premultiply=inplace=1," + shaped;
  const std::string chain = shaped + ",format=" + av_get_pix_fmt_name(OUT_FORMAT);
  AVFilterInOut* outputs = avfilter_inout_alloc();
  AVFilterInOut* inputs = avfilter_inout_alloc();
  int result = AVERROR(ENOMEM);
  if (outputs && inputs) {
    outputs->name = av_strdup("in");
    outputs->filter_ctx = graph_.source;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = graph_.sink;
    result = avfilter_graph_parse_ptr(graph_.graph, chain.c_str(), &inputs, &outputs, nullptr);
    if (result >= 0) result = avfilter_graph_config(graph_.graph, nullptr);
  }
  avfilter_inout_free(&inputs);
  avfilter_inout_free(&outputs);
  if (result < 0) {
    error = "the picture chain cannot be made (" + errorText(result) + ")";
    return false;
  }
  graph_.width = frame->width;
  graph_.height = frame->height;
  graph_.format = frame->format;
  return true;
}

PrepareResult Job::openOutput(const std::string& outputPath) {
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
  if (!codec) return fail(PrepareStatus::WRITE_FAILED, "no MJPEG encoder");
  if (avformat_alloc_output_context2(&output_.context, nullptr, "avi", nullptr) < 0 || !output_.context)
    return fail(PrepareStatus::WRITE_FAILED, "cannot make an AVI file");
  encoder_.context = avcodec_alloc_context3(codec);
  if (!encoder_.context) return fail(PrepareStatus::WRITE_FAILED, "out of memory");
  AVCodecContext* enc = encoder_.context;
  enc->width = OUT_WIDTH;
  enc->height = OUT_HEIGHT;
  enc->pix_fmt = OUT_FORMAT;
  enc->color_range = AVCOL_RANGE_JPEG;
  enc->sample_aspect_ratio = AVRational{1, 1};
  enc->time_base = av_inv_q(rate_);
  enc->framerate = rate_;
  enc->thread_count = 0;  // slices of a picture encode in parallel
  enc->flags |= AV_CODEC_FLAG_QSCALE;
  enc->global_quality = FF_QP2LAMBDA * settings_.quality;
  enc->qmin = std::min(enc->qmin, settings_.quality);
  if (output_.context->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(enc, codec, nullptr) < 0) return fail(PrepareStatus::WRITE_FAILED, "cannot open the MJPEG encoder");
  outStream_ = avformat_new_stream(output_.context, nullptr);
  if (!outStream_ || avcodec_parameters_from_context(outStream_->codecpar, enc) < 0)
    return fail(PrepareStatus::WRITE_FAILED, "cannot make the video stream");
  outStream_->time_base = enc->time_base;
  outStream_->avg_frame_rate = rate_;
  if (!recordCopySource(&output_.context->metadata, source_)) return fail(PrepareStatus::WRITE_FAILED, "out of memory");
  const std::string url = "file:" + outputPath;
  if (int opened = avio_open(&output_.context->pb, url.c_str(), AVIO_FLAG_WRITE); opened < 0)
    return fail(PrepareStatus::WRITE_FAILED, "cannot create the copy (" + errorText(opened) + ")");
  if (int written = avformat_write_header(output_.context, nullptr); written < 0)
    return fail(PrepareStatus::WRITE_FAILED, "writing failed (" + errorText(written) + ")");
  return PrepareResult{PrepareStatus::PREPARED, {}, 0};
}

bool Job::encode(AVFrame* frame, std::string& error) {
  if (frame) {
    frame->pts = framesOut_++;
    frame->quality = encoder_.context->global_quality;
    frame->pict_type = AV_PICTURE_TYPE_NONE;
  }
  int result = avcodec_send_frame(encoder_.context, frame);
  Packet packet;
  while (result >= 0) {
    result = avcodec_receive_packet(encoder_.context, packet.packet);
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
    if (result < 0) break;
    av_packet_rescale_ts(packet.packet, encoder_.context->time_base, outStream_->time_base);
    packet.packet->stream_index = outStream_->index;
    result = av_interleaved_write_frame(output_.context, packet.packet);
    if (result < 0 || output_.context->pb->error < 0) {
      writeFailed_ = true;
      error = "writing failed (" + errorText(result < 0 ? result : output_.context->pb->error) + ")";
      return false;
    }
  }
  error = "encoding failed (" + errorText(result) + ")";
  return false;
}

bool Job::filterAndEncode(AVFrame* frame, std::string& error) {
  int result = frame ? av_buffersrc_add_frame_flags(graph_.source, frame, 0)
                     : av_buffersrc_close(graph_.source, lastPts_ == AV_NOPTS_VALUE ? 0 : lastPts_ + lastDuration_,
                                          AV_BUFFERSRC_FLAG_PUSH);
  if (result < 0) {
    error = "the picture chain failed (" + errorText(result) + ")";
    return false;
  }
  Frame out;
  for (;;) {
    result = av_buffersink_get_frame(graph_.sink, out.frame);
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
    if (result < 0) {
      error = "the picture chain failed (" + errorText(result) + ")";
      return false;
    }
    const bool encoded = encode(out.frame, error);
    av_frame_unref(out.frame);
    if (!encoded) return false;
  }
}

bool Job::reportProgress(int64_t pts) {
  if (!progress_) return true;
  double fraction = 0;
  if (length_ > 0 && pts != AV_NOPTS_VALUE)
    fraction = std::clamp(static_cast<double>(pts - start_) / static_cast<double>(length_), 0.0, 1.0);
  return progress_(fraction);
}

PrepareResult Job::feed(AVFrame* frame, const std::string& outputPath) {
  std::string error;
  lastDuration_ = frame->pkt_duration > 0 ? frame->pkt_duration : av_rescale_q(1, av_inv_q(rate_), timeBase_);
  lastPts_ = frame->pts;
  if (!graph_.graph || frame->width != graph_.width || frame->height != graph_.height ||
      frame->format != graph_.format) {
    if (graph_.graph && !filterAndEncode(nullptr, error)) return fail(PrepareStatus::WRITE_FAILED, error);
    if (!buildGraph(frame, error)) return fail(PrepareStatus::DAMAGED, error);
  }
  if (!output_.context) {
    if (PrepareResult opened = openOutput(outputPath); opened.status != PrepareStatus::PREPARED) return opened;
  }
  ++framesIn_;
  const int64_t pts = frame->pts;
  if (!filterAndEncode(frame, error))
    return fail(writeFailed_ ? PrepareStatus::WRITE_FAILED : PrepareStatus::DAMAGED, error);
  if (!reportProgress(pts)) return fail(PrepareStatus::CANCELLED, "cancelled");
  return PrepareResult{PrepareStatus::PREPARED, {}, 0};
}

PrepareResult Job::readStream(const std::string& outputPath) {
  Packet packet;
  Frame frame;
  bool inputEnded = false;
  while (!inputEnded) {
    const int read = av_read_frame(input_.context, packet.packet);
    // A read error past the first pictures is a damaged or truncated file:
    // what decoded so far is kept.
    if (read < 0) {
      inputEnded = true;
      avcodec_send_packet(decoder_.context, nullptr);
    } else {
      if (packet.packet->stream_index != stream_->index) {
        av_packet_unref(packet.packet);
        continue;
      }
      avcodec_send_packet(decoder_.context, packet.packet);  // a bad packet only loses its picture
      av_packet_unref(packet.packet);
    }
    for (;;) {
      const int received = avcodec_receive_frame(decoder_.context, frame.frame);
      if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) break;
      if (received < 0) break;
      int64_t pts = frame.frame->best_effort_timestamp;
      if (pts == AV_NOPTS_VALUE)
        pts = lastPts_ == AV_NOPTS_VALUE ? 0 : lastPts_ + std::max<int64_t>(1, lastDuration_);
      if (lastPts_ != AV_NOPTS_VALUE && pts <= lastPts_) {  // out of order: the chain wants rising times
        av_frame_unref(frame.frame);
        continue;
      }
      frame.frame->pts = pts;
      PrepareResult fed = feed(frame.frame, outputPath);
      av_frame_unref(frame.frame);
      if (fed.status != PrepareStatus::PREPARED) return fed;
    }
  }
  return PrepareResult{PrepareStatus::PREPARED, {}, 0};
}

// Each frame is the whole canvas libwebp composed, copied out of it: the
// chain keeps a picture until the next one comes and works on it in place,
// while libwebp composes the next frame onto its canvas.
PrepareResult Job::readWebpAnimation(const std::string& outputPath) {
  if (!webp_->startDecoding()) return fail(PrepareStatus::DAMAGED, "damaged: the animated WebP cannot be decoded");
  const int width = webp_->width(), height = webp_->height();
  int64_t pts = 0;
  for (size_t n = 0; n < webp_->durations().size(); ++n) {
    const uint8_t* canvas = webp_->next();
    if (!canvas)
      return fail(PrepareStatus::DAMAGED,
                  "damaged: picture " + std::to_string(n + 1) + " of the animated WebP does not decode");
    Frame frame;
    if (!frame.frame) return fail(PrepareStatus::DAMAGED, "out of memory");
    frame.frame->format = AV_PIX_FMT_RGBA;
    frame.frame->width = width;
    frame.frame->height = height;
    if (av_frame_get_buffer(frame.frame, 0) < 0) return fail(PrepareStatus::DAMAGED, "out of memory");
    av_image_copy_plane(frame.frame->data[0], frame.frame->linesize[0], canvas, width * 4, width * 4, height);
    frame.frame->pts = pts;
    frame.frame->pkt_duration = webp_->durations()[n];
    pts += webp_->durations()[n];
    if (PrepareResult fed = feed(frame.frame, outputPath); fed.status != PrepareStatus::PREPARED) return fed;
  }
  return PrepareResult{PrepareStatus::PREPARED, {}, 0};
}

PrepareResult Job::run(const std::string& source, const std::string& outputPath) {
  source_ = source;
  if (PrepareResult opened = openSource(source); opened.status != PrepareStatus::PREPARED) return opened;
  if (PrepareResult read = webp_ ? readWebpAnimation(outputPath) : readStream(outputPath);
      read.status != PrepareStatus::PREPARED)
    return read;
  std::string error;
  if (framesIn_ == 0) return fail(PrepareStatus::DAMAGED, "damaged: no picture decodes");
  if (!filterAndEncode(nullptr, error) || !encode(nullptr, error))
    return fail(writeFailed_ ? PrepareStatus::WRITE_FAILED : PrepareStatus::DAMAGED, error);
  if (framesOut_ == 0) return fail(PrepareStatus::DAMAGED, "damaged: no picture decodes");
  int result = av_write_trailer(output_.context);
  if (result >= 0 && output_.context->pb->error < 0) result = output_.context->pb->error;
  if (result >= 0) {
    avio_flush(output_.context->pb);
    result = output_.context->pb->error;
  }
  const int closed = avio_closep(&output_.context->pb);
  if (result >= 0) result = closed;
  if (result < 0) return fail(PrepareStatus::WRITE_FAILED, "writing failed (" + errorText(result) + ")");
  if (progress_) progress_(1.0);
  PrepareResult done;
  done.status = PrepareStatus::PREPARED;
  done.frames = framesOut_;
  return done;
}

class FfmpegClipPreparer : public ClipPreparer {
 public:
  FfmpegClipPreparer() { av_log_set_level(AV_LOG_QUIET); }
  PrepareResult prepare(const std::string& source, const std::string& outputPath, const PrepareSettings& settings,
                        const PrepareProgress& progress) override {
    PrepareSettings checked = settings;
    checked.quality = std::clamp(settings.quality, PREPARE_QUALITY_MIN, PREPARE_QUALITY_MAX);
    Job job(checked, progress);
    return job.run(source, outputPath);
  }
};

}  // namespace

PrepareGeometry prepareGeometry(int width, int height, int sarNum, int sarDen, double rotationDegrees,
                                ClipFit fit) {
  PrepareGeometry g;
  // The display matrix turns counter-clockwise; players turn it back.
  const long turn = std::lround(-rotationDegrees / 90.0);
  g.quarterTurns = static_cast<int>(((turn % 4) + 4) % 4);
  const bool sideways = g.quarterTurns % 2 == 1;
  const double sar = sarNum > 0 && sarDen > 0 ? static_cast<double>(sarNum) / sarDen : 1.0;
  double shownWidth = width * sar;
  double shownHeight = height;
  if (sideways) std::swap(shownWidth, shownHeight);

  std::string crop, shape;
  if (fit == ClipFit::STRETCH) {
    g.scaledWidth = OUT_WIDTH;
    g.scaledHeight = OUT_HEIGHT;
  } else if (fit == ClipFit::FILL) {
    // Scaled to cover, then the middle cut out; the scaler runs some 15%
    // quicker that way than on the middle cropped first (measured on 1080p).
    // A shape far from 4:3 would make the covering picture huge (16384x8:
    // 491520x240), so there the middle that shows is cropped first, in
    // stored pixels, and scaled to exactly 320x240.
    const double s = std::max(OUT_WIDTH / shownWidth, OUT_HEIGHT / shownHeight);
    g.scaledWidth = std::max(evenAtLeastTwo(shownWidth * s), OUT_WIDTH);
    g.scaledHeight = std::max(evenAtLeastTwo(shownHeight * s), OUT_HEIGHT);
    if (g.scaledWidth <= COVER_LIMIT * OUT_WIDTH && g.scaledHeight <= COVER_LIMIT * OUT_HEIGHT) {
      if (g.scaledWidth != OUT_WIDTH || g.scaledHeight != OUT_HEIGHT)
        shape = ",crop=" + std::to_string(OUT_WIDTH) + ":" + std::to_string(OUT_HEIGHT) + ":" +
                std::to_string((g.scaledWidth - OUT_WIDTH) / 2) + ":" +
                std::to_string((g.scaledHeight - OUT_HEIGHT) / 2);
    } else {
      double keptWidth = std::min(shownWidth, OUT_WIDTH / s);
      double keptHeight = std::min(shownHeight, OUT_HEIGHT / s);
      if (sideways) std::swap(keptWidth, keptHeight);
      const int cropWidth = std::min(width, evenAtLeastTwo(keptWidth / sar));
      const int cropHeight = std::min(height, evenAtLeastTwo(keptHeight));
      crop = "crop=" + std::to_string(cropWidth) + ":" + std::to_string(cropHeight) + ":" +
             std::to_string((width - cropWidth) / 2) + ":" + std::to_string((height - cropHeight) / 2) + ",";
      g.scaledWidth = OUT_WIDTH;
      g.scaledHeight = OUT_HEIGHT;
    }
  } else {
    const double s = std::min(OUT_WIDTH / shownWidth, OUT_HEIGHT / shownHeight);
    g.scaledWidth = std::min(evenAtLeastTwo(shownWidth * s), OUT_WIDTH);
    g.scaledHeight = std::min(evenAtLeastTwo(shownHeight * s), OUT_HEIGHT);
    if (g.scaledWidth != OUT_WIDTH || g.scaledHeight != OUT_HEIGHT)
      shape = ",pad=" + std::to_string(OUT_WIDTH) + ":" + std::to_string(OUT_HEIGHT) + ":" +
              std::to_string((OUT_WIDTH - g.scaledWidth) / 2) + ":" +
              std::to_string((OUT_HEIGHT - g.scaledHeight) / 2) + ":black";
  }
  // Scaled in the source's own orientation, so the turn moves small
  // pictures only.
  const int scaleW = sideways ? g.scaledHeight : g.scaledWidth;
  const int scaleH = sideways ? g.scaledWidth : g.scaledHeight;
  std::string turnFilter;
  if (g.quarterTurns == 1) turnFilter = ",transpose=clock";
  if (g.quarterTurns == 2) turnFilter = ",hflip,vflip";
  if (g.quarterTurns == 3) turnFilter = ",transpose=cclock";
  g.filterChain = crop + "scale=w=" + std::to_string(scaleW) + ":h=" + std::to_string(scaleH) + ":flags=lanczos" +
                  turnFilter + shape + ",setsar=1";
  return g;
}

ClipRate animationRate(const std::vector<int>& durationsMs) {
  ClipRate rate;
  if (durationsMs.empty()) return rate;
  const auto [shortest, longest] = std::minmax_element(durationsMs.begin(), durationsMs.end());
  if (*shortest <= 0) return rate;
  int64_t num = 1000, den = *shortest;
  if (*longest - *shortest <= 1) {
    num = 1000 * static_cast<int64_t>(durationsMs.size());
    den = std::accumulate(durationsMs.begin(), durationsMs.end(), int64_t{0});
  }
  if (num > MAX_RATE * den) {
    num = MAX_RATE;
    den = 1;
  }
  av_reduce(&rate.num, &rate.den, num, den, 1 << 30);
  return rate;
}

ClipPreparer* ffmpegClipPreparer() {
  static FfmpegClipPreparer preparer;
  return &preparer;
}

}  // namespace platform::ffmpeg
