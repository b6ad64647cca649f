#include "backends/ffmpeg/ffmpeg_stream_connection.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include "backends/ffmpeg/ffmpeg_encoding.h"
#include "backends/ffmpeg/ffmpeg_error_text.h"
#include "backends/ffmpeg/ffmpeg_stream_sound.h"

namespace platform::ffmpeg {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int PICTURE_WIDTH = 320;
constexpr int PICTURE_HEIGHT = 240;
constexpr int RTMP_DEFAULT_PORT = 1935;
// MPEG-TS goes out in datagrams of seven of its 188-byte packets, what SRT
// carries in one message and what fits an Ethernet frame over UDP.
constexpr const char* TS_DATAGRAM_BYTES = "1316";
// The muxer sends a packet of one stream without waiting for the other's
// once they are this far apart: a sound that stalls must not hold the
// pictures back.
constexpr int64_t MAX_INTERLEAVE_US = 500000;
// x264's own threads (slices, with zerolatency): enough to keep up at
// 1280x960, few enough to leave the performance its cores.
constexpr int ENCODER_THREADS = 4;

const char* const UNKNOWN_SCHEME = "streams go to rtmp://, srt:// or udp:// addresses";

// Where a stream goes. The text shown for it is only the host and port: the
// path holds the stream key and the query SRT's passphrase.
struct Destination {
  std::string url;
  std::string scheme;
  std::string host;
  int port = -1;
  const char* container = nullptr;
  const char* protocols = nullptr;  // what the scheme may open beneath it
  std::string where() const { return host + ":" + std::to_string(port); }
};

bool parseDestination(const std::string& url, Destination& to, std::string& error) {
  const size_t colon = url.find("://");
  if (colon == std::string::npos || colon == 0) {
    error = UNKNOWN_SCHEME;
    return false;
  }
  to.scheme = url.substr(0, colon);
  std::transform(to.scheme.begin(), to.scheme.end(), to.scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  to.url = to.scheme + url.substr(colon);
  if (to.scheme == "rtmp") {
    to.container = "flv";
    to.protocols = "rtmp,tcp";
  } else if (to.scheme == "srt") {
    to.container = "mpegts";
    to.protocols = "srt";
  } else if (to.scheme == "udp") {
    to.container = "mpegts";
    to.protocols = "udp";
  } else {
    error = UNKNOWN_SCHEME;
    return false;
  }
  char host[256] = {};
  char path[4] = {};
  av_url_split(nullptr, 0, nullptr, 0, host, sizeof host, &to.port, path, sizeof path, to.url.c_str());
  to.host = host;
  if (to.host.empty()) {
    error = "the stream's address names no host";
    return false;
  }
  if (to.port < 0 && to.scheme == "rtmp") to.port = RTMP_DEFAULT_PORT;
  if (to.port <= 0 || to.port > 65535) {
    error = to.scheme + ":// addresses need a port (" + to.scheme + "://" + to.host + ":PORT)";
    return false;
  }
  return true;
}

// Every blocking call of FFmpeg asks this whether to go on: it gives up when
// the connection is interrupted, the caller's flag is set or the call's
// deadline has passed.
struct Watch {
  std::atomic<bool> interrupted{false};
  const std::atomic<bool>* cancel = nullptr;
  std::atomic<Clock::rep> deadline{std::numeric_limits<Clock::rep>::max()};
  std::atomic<bool> timedOut{false};

  void arm(Clock::duration allowed) {
    timedOut = false;
    deadline = (Clock::now() + allowed).time_since_epoch().count();
  }
  bool stopped() const { return interrupted || (cancel && cancel->load()); }
  bool giveUp() {
    if (stopped()) return true;
    if (Clock::now().time_since_epoch().count() <= deadline) return false;
    timedOut = true;
    return true;
  }
  static int callback(void* opaque) { return static_cast<Watch*>(opaque)->giveUp() ? 1 : 0; }
};

std::string seconds(Clock::duration d) {
  return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(d).count()) + " s";
}

class FfmpegStreamConnection final : public StreamConnection {
 public:
  FfmpegStreamConnection() = default;
  ~FfmpegStreamConnection() override {
    // Left without finish: nothing more is worth waiting for.
    watch_->interrupted = true;
    if (format_ && format_->pb) avio_closep(&format_->pb);
    sound_.reset();  // it holds a stream of format_
    sws_freeContext(scaler_);
    av_packet_free(&packet_);
    av_frame_free(&picture_);
    avcodec_free_context(&video_);
    avformat_free_context(format_);
  }
  FfmpegStreamConnection(const FfmpegStreamConnection&) = delete;
  FfmpegStreamConnection& operator=(const FfmpegStreamConnection&) = delete;

  StreamFailure open(const StreamFormat& asked, const Destination& to, const HostLookupFunction& lookUp,
                     const char* preset, std::string& error) {
    preset_ = preset;
    watch_->cancel = asked.cancel;
    watch_->arm(STREAM_CONNECT_TIMEOUT);
    where_ = to.where();
    if (!setUpEncoding(asked, to, error)) return StreamFailure::Permanent;
    if (watch_->stopped()) return interruptedText(error);
    switch (lookUp(to.host, [this] { return watch_->giveUp(); })) {
      case HostLookup::Found:
        break;
      case HostLookup::NoSuchName:
        error = "the host name " + to.host + " does not resolve";
        return StreamFailure::Permanent;
      case HostLookup::Failed:
        if (watch_->stopped()) return interruptedText(error);
        error = "cannot look up " + to.host +
                (watch_->timedOut ? ": timed out after " + seconds(STREAM_CONNECT_TIMEOUT) : "");
        return StreamFailure::Transient;
    }
    return startStream(to, error);
  }

  StreamFailure writePicture(const uint8_t* rgb, int64_t ptsUs, std::string& error) override {
    if (const StreamFailure unusable = refuse(error); unusable != StreamFailure::None) return unusable;
    // A picture not after the previous one has no place in the stream.
    if (ptsUs <= lastPictureUs_) return StreamFailure::None;
    lastPictureUs_ = ptsUs;
    watch_->arm(STREAM_WRITE_TIMEOUT);
    int result = av_frame_make_writable(picture_);
    if (result >= 0) {
      std::memcpy(input_.data(), rgb, static_cast<size_t>(PICTURE_WIDTH) * 3 * PICTURE_HEIGHT);
      const uint8_t* source[1] = {input_.data()};
      const int stride[1] = {PICTURE_WIDTH * 3};
      sws_scale(scaler_, source, stride, 0, PICTURE_HEIGHT, picture_->data, picture_->linesize);
      picture_->pts = ptsUs;
      result = encodePicture(picture_);
    }
    return settle(result, error);
  }

  StreamFailure writeSound(const int16_t* samples, size_t frames, int64_t ptsUs, std::string& error) override {
    if (const StreamFailure unusable = refuse(error); unusable != StreamFailure::None) return unusable;
    if (!sound_) return StreamFailure::None;
    watch_->arm(STREAM_WRITE_TIMEOUT);
    return settle(sound_->write(samples, frames, ptsUs), error);
  }

  void finish() override {
    if (finished_) return;
    finished_ = true;
    if (!broken_ && !watch_->stopped()) {
      watch_->arm(STREAM_WRITE_TIMEOUT);
      int result = encodePicture(nullptr);
      if (result >= 0 && sound_) result = sound_->finish();
      if (result >= 0) av_write_trailer(format_);
      watch_->arm(STREAM_WRITE_TIMEOUT);
    } else {
      watch_->interrupted = true;
    }
    countBytes();
    avio_closep(&format_->pb);
  }

  uint64_t bytesSent() const override { return bytes_; }

  void interrupt() override { watch_->interrupted = true; }

 private:
  StreamFailure interruptedText(std::string& error) {
    error = "the connection to " + where_ + " was interrupted";
    return StreamFailure::Transient;
  }

  // Transient with the reason when the connection can no longer be used.
  StreamFailure refuse(std::string& error) {
    if (broken_) {
      error = brokenReason_;
      return StreamFailure::Transient;
    }
    if (finished_) {
      error = "the stream to " + where_ + " has ended";
      return StreamFailure::Transient;
    }
    if (watch_->stopped()) return interruptedText(error);
    return StreamFailure::None;
  }

  // A failed write ends the connection: the relay has lost its place in the
  // stream and a new connection starts over.
  StreamFailure settle(int result, std::string& error) {
    countBytes();
    if (result >= 0) return StreamFailure::None;
    broken_ = true;
    if (watch_->stopped())
      brokenReason_ = "the connection to " + where_ + " was interrupted";
    else if (watch_->timedOut)
      brokenReason_ = "the stream to " + where_ + " stalled for " + seconds(STREAM_WRITE_TIMEOUT);
    else
      brokenReason_ = "the stream to " + where_ + " broke off: " + errorText(result);
    error = brokenReason_;
    return StreamFailure::Transient;
  }

  void countBytes() {
    if (format_ && format_->pb) bytes_ = static_cast<uint64_t>(std::max<int64_t>(0, format_->pb->bytes_written));
  }

  // The container, the encoders and the picture conversion: what fails
  // here fails every time.
  bool setUpEncoding(const StreamFormat& asked, const Destination& to, std::string& error) {
    if (asked.width <= 0 || asked.height <= 0 || asked.width % 2 || asked.height % 2 || asked.framesPerSecond <= 0 ||
        asked.videoKbps <= 0) {
      error = "the stream's picture size, rate or bit rate cannot be encoded";
      return false;
    }
    int result = avformat_alloc_output_context2(&format_, nullptr, to.container, nullptr);
    if (result < 0 || !format_) {
      error = "cannot set up the " + std::string(to.container) + " container: " + errorText(result);
      return false;
    }
    format_->interrupt_callback = AVIOInterruptCB{&Watch::callback, watch_.get()};
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) {
      error = "no H.264 encoder (libx264)";
      return false;
    }
    videoStream_ = avformat_new_stream(format_, nullptr);
    video_ = avcodec_alloc_context3(codec);
    picture_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!videoStream_ || !video_ || !picture_ || !packet_) {
      error = "out of memory";
      return false;
    }
    if (!openVideoEncoder(asked, codec, error)) return false;
    if (asked.soundRate > 0 && asked.soundChannels > 0) {
      sound_ = std::make_unique<StreamSound>();
      if (!sound_->open(format_, asked.soundRate, asked.soundChannels, error)) return false;
    }
    picture_->format = video_->pix_fmt;
    picture_->width = asked.width;
    picture_->height = asked.height;
    result = av_frame_get_buffer(picture_, 0);
    // Whole pixels: each of the mixer's pixels becomes a square of the
    // stream's, as on the screen.
    scaler_ = sws_getContext(PICTURE_WIDTH, PICTURE_HEIGHT, AV_PIX_FMT_RGB24, asked.width, asked.height,
                             video_->pix_fmt, SWS_POINT, nullptr, nullptr, nullptr);
    if (result < 0 || !scaler_) {
      error = "cannot convert pictures for the encoder";
      return false;
    }
    // swscale's vector loops read a little past the end of their input.
    input_.resize(static_cast<size_t>(PICTURE_WIDTH) * 3 * PICTURE_HEIGHT + AV_INPUT_BUFFER_PADDING_SIZE);
    return true;
  }

  bool openVideoEncoder(const StreamFormat& asked, const AVCodec* codec, std::string& error) {
    video_->width = asked.width;
    video_->height = asked.height;
    video_->pix_fmt = AV_PIX_FMT_YUV420P;
    video_->sample_aspect_ratio = AVRational{1, 1};
    // The pictures' own times, to the microsecond.
    video_->time_base = AVRational{1, 1000000};
    video_->framerate = AVRational{asked.framesPerSecond, 1};
    video_->gop_size = asked.framesPerSecond * STREAM_KEYFRAME_SECONDS;
    video_->keyint_min = video_->gop_size;
    video_->max_b_frames = 0;
    const int64_t bits = static_cast<int64_t>(asked.videoKbps) * 1000;
    video_->bit_rate = bits;
    video_->rc_min_rate = bits;
    video_->rc_max_rate = bits;
    video_->rc_buffer_size = static_cast<int>(std::min<int64_t>(bits, std::numeric_limits<int>::max()));
    video_->thread_count = ENCODER_THREADS;
    video_->color_range = AVCOL_RANGE_MPEG;
    video_->colorspace = AVCOL_SPC_SMPTE170M;
    video_->color_primaries = AVCOL_PRI_SMPTE170M;
    video_->color_trc = AVCOL_TRC_SMPTE170M;
    if (format_->oformat->flags & AVFMT_GLOBALHEADER) video_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "preset", preset_, 0);
    av_dict_set(&options, "tune", "zerolatency", 0);
    av_dict_set(&options, "nal-hrd", "cbr", 0);
    // Keyframes only on the schedule, none for a cut in the picture.
    av_dict_set(&options, "x264-params", "scenecut=0", 0);
    int result = avcodec_open2(video_, codec, &options);
    av_dict_free(&options);
    if (result >= 0) result = avcodec_parameters_from_context(videoStream_->codecpar, video_);
    if (result < 0) {
      error = "cannot open the H.264 encoder: " + errorText(result);
      return false;
    }
    videoStream_->time_base = video_->time_base;
    videoStream_->avg_frame_rate = video_->framerate;
    return true;
  }

  // The connection and the stream's header, within the connect's deadline.
  StreamFailure startStream(const Destination& to, std::string& error) {
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", to.protocols, 0);
    av_dict_set_int(&options, "rw_timeout", std::chrono::microseconds(STREAM_WRITE_TIMEOUT).count(), 0);
    if (to.scheme == "srt") {
      av_dict_set_int(&options, "connect_timeout", std::chrono::milliseconds(STREAM_CONNECT_TIMEOUT).count(), 0);
      av_dict_set_int(&options, "timeout", std::chrono::microseconds(STREAM_WRITE_TIMEOUT).count(), 0);
    } else if (to.scheme == "udp") {
      av_dict_set(&options, "pkt_size", TS_DATAGRAM_BYTES, 0);
    }
    int result = avio_open2(&format_->pb, to.url.c_str(), AVIO_FLAG_WRITE, &format_->interrupt_callback, &options);
    av_dict_free(&options);
    if (result < 0) {
      if (result == AVERROR_PROTOCOL_NOT_FOUND) {
        error = "this FFmpeg cannot stream to " + to.scheme + "://";
        return StreamFailure::Permanent;
      }
      return connectFailure("cannot connect to " + where_, result, error);
    }
    // Each packet goes out as soon as it is made.
    format_->flush_packets = 1;
    format_->flags |= AVFMT_FLAG_FLUSH_PACKETS;
    format_->max_interleave_delta = MAX_INTERLEAVE_US;
    AVDictionary* muxing = nullptr;
    if (std::strcmp(to.container, "flv") == 0) av_dict_set(&muxing, "flvflags", "no_duration_filesize", 0);
    result = avformat_write_header(format_, &muxing);
    av_dict_free(&muxing);
    if (result < 0) return connectFailure("cannot start the stream at " + where_, result, error);
    countBytes();
    return StreamFailure::None;
  }

  StreamFailure connectFailure(const std::string& what, int result, std::string& error) {
    if (watch_->stopped()) return interruptedText(error);
    error = what + ": " + (watch_->timedOut ? "timed out after " + seconds(STREAM_CONNECT_TIMEOUT) : errorText(result));
    return StreamFailure::Transient;
  }

  // Sends one picture (or nullptr to drain) and writes what comes out.
  int encodePicture(const AVFrame* frame) { return encodeInto(video_, frame, packet_, videoStream_, format_); }

  // Declared first, so FFmpeg's contexts that call it go before it.
  std::unique_ptr<Watch> watch_ = std::make_unique<Watch>();
  AVFormatContext* format_ = nullptr;
  AVStream* videoStream_ = nullptr;
  AVCodecContext* video_ = nullptr;
  AVFrame* picture_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* scaler_ = nullptr;
  std::vector<uint8_t> input_;
  std::unique_ptr<StreamSound> sound_;
  std::string where_;
  const char* preset_ = STREAM_X264_PRESET;
  std::atomic<uint64_t> bytes_{0};
  int64_t lastPictureUs_ = std::numeric_limits<int64_t>::min();
  bool finished_ = false;
  bool broken_ = false;
  std::string brokenReason_;
};

class FfmpegStreamConnector final : public StreamConnector {
 public:
  FfmpegStreamConnector(HostLookupFunction lookUp, const char* preset) : lookUp_(std::move(lookUp)), preset_(preset) {
    static std::once_flag networkReady;
    std::call_once(networkReady, [] { avformat_network_init(); });
    av_log_set_level(AV_LOG_QUIET);
  }

  std::unique_ptr<StreamConnection> connect(const StreamFormat& format, StreamFailure& failure,
                                            std::string& error) override {
    Destination to;
    if (!parseDestination(format.url, to, error)) {
      failure = StreamFailure::Permanent;
      return nullptr;
    }
    auto connection = std::make_unique<FfmpegStreamConnection>();
    failure = connection->open(format, to, lookUp_, preset_, error);
    if (failure != StreamFailure::None) return nullptr;
    return connection;
  }

 private:
  HostLookupFunction lookUp_;
  const char* preset_;
};

}  // namespace

StreamConnector* ffmpegStreamConnector() {
  static FfmpegStreamConnector connector(lookUpHost, STREAM_X264_PRESET);
  return &connector;
}

std::unique_ptr<StreamConnector> makeFfmpegStreamConnector(HostLookupFunction lookUp, const char* x264Preset) {
  return std::make_unique<FfmpegStreamConnector>(std::move(lookUp), x264Preset);
}

}  // namespace platform::ffmpeg
