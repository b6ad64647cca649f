#include "backends/ffmpeg/ffmpeg_video_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "backends/ffmpeg/ffmpeg_error_text.h"
#include "backends/ffmpeg/ffmpeg_sound_track.h"

namespace platform::ffmpeg {
namespace {

std::string ffmpegError(const char* what, int code) { return std::string(what) + ": " + errorText(code); }

// FFV1 keeps the pictures in RGB, exactly. A lossy codec gets 4:2:0 where it
// can, the one form every player shows; otherwise its nearest to RGB.
AVPixelFormat choosePixelFormat(const AVCodec* codec, bool lossless) {
  if (!codec->pix_fmts) return AV_PIX_FMT_RGB24;
  if (!lossless)
    for (const AVPixelFormat* format = codec->pix_fmts; *format != AV_PIX_FMT_NONE; ++format)
      if (*format == AV_PIX_FMT_YUV420P) return AV_PIX_FMT_YUV420P;
  return avcodec_find_best_pix_fmt_of_list(codec->pix_fmts, AV_PIX_FMT_RGB24, 0, nullptr);
}

// FFV1 first: the file then decodes to the very bytes written.
const AVCodec* encoderFor(const AVOutputFormat* container) {
  AVCodecID codecId = AV_CODEC_ID_FFV1;
  if (avformat_query_codec(container, AV_CODEC_ID_FFV1, FF_COMPLIANCE_NORMAL) != 1) codecId = container->video_codec;
  return codecId == AV_CODEC_ID_NONE ? nullptr : avcodec_find_encoder(codecId);
}

constexpr int STREAM_BUFFER_BYTES = 64 * 1024;

// The container for a stream into a descriptor: the name's, unless it names
// none or one that writes files of its own (pictures), then Matroska, which
// needs no seeking. A container of the MP4 family streams in fragments.
const AVOutputFormat* streamContainer(const std::string& formatName, bool& fragmented) {
  const AVOutputFormat* named = av_guess_format(nullptr, formatName.c_str(), nullptr);
  if (!named || (named->flags & AVFMT_NOFILE)) named = av_guess_format("matroska", nullptr, nullptr);
  const AVClass* options = named ? named->priv_class : nullptr;
  fragmented = options && av_opt_find(&options, "movflags", nullptr, 0, AV_OPT_SEARCH_FAKE_OBJ) != nullptr;
  return named;
}

#if LIBAVFORMAT_VERSION_MAJOR >= 61
int writeToDescriptor(void* opaque, const uint8_t* bytes, int size) {
#else
int writeToDescriptor(void* opaque, uint8_t* bytes, int size) {
#endif
  const int descriptor = *static_cast<const int*>(opaque);
  int done = 0;
  while (done < size) {
    const ssize_t n = ::write(descriptor, bytes + done, static_cast<size_t>(size - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? AVERROR(errno) : AVERROR(EIO);
    done += static_cast<int>(n);
  }
  return done;
}

}  // namespace

struct FfmpegVideoWriter::State {
  AVFormatContext* format = nullptr;
  AVCodecContext* encoder = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;
  int width = 0;
  int height = 0;
  int64_t nextPts = 0;
  // The caller's picture is copied here first: swscale's vector loops read a
  // little past the end of their input, and the caller's buffer ends exactly.
  std::vector<uint8_t> input;
  bool headerWritten = false;
  bool finished = false;
  // Writing into the caller's descriptor (openStream), which stays open.
  int descriptor = -1;
  bool fragmented = false;
  int fps = 0;
  // The audio stream, when a sound was named and could be had.
  std::unique_ptr<SoundTrack> sound;
  std::string soundProblem;

  ~State() {
    if (format && headerWritten && !finished) av_write_trailer(format);
    sound.reset();  // it holds a stream of format
    sws_freeContext(scaler);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&encoder);
    if (format) {
      if (descriptor >= 0) {
        if (format->pb) av_freep(&format->pb->buffer);
        avio_context_free(&format->pb);
      } else if (!(format->oformat->flags & AVFMT_NOFILE)) {
        avio_closep(&format->pb);
      }
      avformat_free_context(format);
    }
  }

  // The codec for container, the container, the encoder, the header and the
  // picture conversion, once width, height and descriptor are set.
  bool open(const AVOutputFormat* container, const std::string& outputPath, const VideoSound& asked,
            std::string& error) {
    const AVCodec* codec = encoderFor(container);
    if (!codec) {
      error = std::string("no video encoder for the ") + container->name + " container";
      return false;
    }
    return createContainer(container, codec, outputPath, error) && openEncoder(codec, error) &&
           openSound(asked, error) && writeHeader(outputPath, error) && preparePictures(error);
  }

  // The sound's stream beside the pictures'. A sound that cannot be had is
  // left out and said; only memory running out fails the video.
  bool openSound(const VideoSound& asked, std::string& error) {
    if (asked.path.empty()) return true;
    sound = std::make_unique<SoundTrack>();
    const unsigned streams = format->nb_streams;
    std::string reason;
    if (sound->open(format, asked, reason)) return true;
    sound.reset();
    if (format->nb_streams != streams) {
      error = reason;
      return false;
    }
    soundProblem = "sound left out: " + reason;
    return true;
  }

  bool createContainer(const AVOutputFormat* container, const AVCodec* codec, const std::string& outputPath,
                       std::string& error) {
    const int result = avformat_alloc_output_context2(&format, container, nullptr, outputPath.c_str());
    if (result < 0 || !format) {
      error = ffmpegError("cannot set up the container", result);
      return false;
    }
    stream = avformat_new_stream(format, nullptr);
    encoder = avcodec_alloc_context3(codec);
    frame = av_frame_alloc();
    packet = av_packet_alloc();
    if (!stream || !encoder || !frame || !packet) {
      error = "out of memory";
      return false;
    }
    return true;
  }

  bool openEncoder(const AVCodec* codec, std::string& error) {
    encoder->width = width;
    encoder->height = height;
    encoder->time_base = AVRational{1, fps};
    encoder->framerate = AVRational{fps, 1};
    encoder->sample_aspect_ratio = AVRational{1, 1};
    encoder->pix_fmt = choosePixelFormat(codec, lossless());
    if (lossless()) {
      // Version 3 codes slices on several threads; the output stays lossless.
      encoder->level = 3;
      encoder->slices = 4;
      encoder->thread_count = 0;
    }
    if (format->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int result = avcodec_open2(encoder, codec, nullptr);
    if (result < 0) {
      error = ffmpegError((std::string("cannot open the ") + codec->name + " encoder").c_str(), result);
      return false;
    }
    result = avcodec_parameters_from_context(stream->codecpar, encoder);
    if (result < 0) {
      error = ffmpegError("cannot set up the stream", result);
      return false;
    }
    stream->time_base = encoder->time_base;
    stream->avg_frame_rate = encoder->framerate;
    return true;
  }

  bool writeHeader(const std::string& outputPath, std::string& error) {
    int result = 0;
    AVDictionary* options = nullptr;
    if (descriptor >= 0) {
      auto* buffer = static_cast<unsigned char*>(av_malloc(STREAM_BUFFER_BYTES));
      format->pb = buffer ? avio_alloc_context(buffer, STREAM_BUFFER_BYTES, 1, &descriptor, nullptr,
                                               writeToDescriptor, nullptr)
                          : nullptr;
      if (!format->pb) {
        av_free(buffer);
        error = "out of memory";
        return false;
      }
      format->flags |= AVFMT_FLAG_CUSTOM_IO;
      // With a sound the first fragment waits for a packet of each stream,
      // so the header can say where each starts (AAC's priming lies before
      // the first picture); without, each track of a fragment starts at 0.
      if (fragmented)
        av_dict_set(&options, "movflags",
                    sound ? "frag_keyframe+empty_moov+delay_moov" : "frag_keyframe+empty_moov", 0);
    } else if (!(format->oformat->flags & AVFMT_NOFILE)) {
      result = avio_open(&format->pb, outputPath.c_str(), AVIO_FLAG_WRITE);
      if (result < 0) {
        error = ffmpegError("cannot create the file", result);
        return false;
      }
    }
    result = avformat_write_header(format, &options);
    av_dict_free(&options);
    if (result < 0) {
      error = ffmpegError("cannot write the header", result);
      return false;
    }
    headerWritten = true;
    return true;
  }

  // The encoder's picture and the conversion from RGB into it.
  bool preparePictures(std::string& error) {
    frame->format = encoder->pix_fmt;
    frame->width = width;
    frame->height = height;
    const int result = av_frame_get_buffer(frame, 0);
    if (result < 0) {
      error = ffmpegError("out of memory", result);
      return false;
    }
    scaler = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, encoder->pix_fmt,
                            lossless() ? SWS_POINT | SWS_ACCURATE_RND | SWS_BITEXACT | SWS_FULL_CHR_H_INT |
                                             SWS_FULL_CHR_H_INP
                                       : SWS_BICUBIC | SWS_ACCURATE_RND,
                            nullptr, nullptr, nullptr);
    if (!scaler) {
      error = "cannot convert pictures for the encoder";
      return false;
    }
    return true;
  }

  bool lossless() const { return encoder->codec_id == AV_CODEC_ID_FFV1; }

  // What the sound has to say once it broke off.
  void noteSound() {
    if (sound && soundProblem.empty()) soundProblem = sound->problem();
  }

  // Sends one picture (or nullptr to drain) and writes every packet that
  // comes out.
  bool encode(AVFrame* picture, std::string& error) {
    int result = avcodec_send_frame(encoder, picture);
    if (result < 0) {
      error = ffmpegError("encoding failed", result);
      return false;
    }
    for (;;) {
      result = avcodec_receive_packet(encoder, packet);
      if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
      if (result < 0) {
        error = ffmpegError("encoding failed", result);
        return false;
      }
      av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
      packet->stream_index = stream->index;
      result = av_interleaved_write_frame(format, packet);
      if (result < 0) {
        error = ffmpegError("writing failed", result);
        return false;
      }
    }
  }
};

FfmpegVideoWriter::FfmpegVideoWriter() = default;
FfmpegVideoWriter::~FfmpegVideoWriter() = default;

void FfmpegVideoWriter::setSound(const VideoSound& sound) { sound_ = sound; }

std::string FfmpegVideoWriter::soundProblem() const { return state_ ? state_->soundProblem : std::string(); }

bool FfmpegVideoWriter::open(const std::string& outputPath, const std::string& formatName, int width, int height,
                             int fps, std::string& error) {
  state_ = std::make_unique<State>();
  State& s = *state_;
  s.width = width;
  s.height = height;
  s.fps = fps;
  const AVOutputFormat* container = av_guess_format(nullptr, formatName.c_str(), nullptr);
  if (!container) {
    error = "the file name's extension names no video container (try .mkv or .avi)";
    return false;
  }
  return s.open(container, outputPath, sound_, error);
}

bool FfmpegVideoWriter::openStream(int descriptor, const std::string& formatName, int width, int height, int fps,
                                   std::string& error) {
  state_ = std::make_unique<State>();
  State& s = *state_;
  s.width = width;
  s.height = height;
  s.fps = fps;
  s.descriptor = descriptor;
  const AVOutputFormat* container = streamContainer(formatName, s.fragmented);
  if (!container) {
    error = "no container for a stream";
    return false;
  }
  return s.open(container, formatName, sound_, error);
}

bool FfmpegVideoWriter::writeFrame(const uint8_t* rgb, std::string& error) {
  if (!state_ || !state_->scaler || state_->finished) {
    error = "the video file is not open";
    return false;
  }
  State& s = *state_;
  int result = av_frame_make_writable(s.frame);
  if (result < 0) {
    error = ffmpegError("out of memory", result);
    return false;
  }
  const size_t pictureBytes = static_cast<size_t>(s.width) * 3 * static_cast<size_t>(s.height);
  s.input.resize(pictureBytes + AV_INPUT_BUFFER_PADDING_SIZE);
  std::memcpy(s.input.data(), rgb, pictureBytes);
  const uint8_t* source[1] = {s.input.data()};
  const int sourceStride[1] = {s.width * 3};
  sws_scale(s.scaler, source, sourceStride, 0, s.height, s.frame->data, s.frame->linesize);
  s.frame->pts = s.nextPts++;
  if (!s.encode(s.frame, error)) return false;
  // The sound follows each picture, so the file interleaves as it grows.
  if (s.sound && !s.sound->writeUpTo(s.nextPts, s.fps, error)) return false;
  s.noteSound();
  return true;
}

bool FfmpegVideoWriter::finish(std::string& error) {
  if (!state_ || !state_->headerWritten || state_->finished) {
    error = "the video file is not open";
    return false;
  }
  State& s = *state_;
  bool ok = s.encode(nullptr, error);
  if (ok && s.sound) ok = s.sound->finish(s.nextPts, s.fps, error);
  s.noteSound();
  s.finished = true;
  int result = av_write_trailer(s.format);
  if (ok && result < 0) {
    error = ffmpegError("cannot finish the file", result);
    ok = false;
  }
  if (s.descriptor >= 0) {
    avio_flush(s.format->pb);
    if (ok && s.format->pb->error < 0) {
      error = ffmpegError("writing failed", s.format->pb->error);
      ok = false;
    }
  } else if (!(s.format->oformat->flags & AVFMT_NOFILE)) {
    if (ok && s.format->pb && s.format->pb->error < 0) {
      error = ffmpegError("writing failed", s.format->pb->error);
      ok = false;
    }
    result = avio_closep(&s.format->pb);
    if (ok && result < 0) {
      error = ffmpegError("cannot close the file", result);
      ok = false;
    }
  }
  return ok;
}

std::string FfmpegVideoWriter::codecName() const {
  return state_ && state_->encoder && state_->encoder->codec ? state_->encoder->codec->name : "";
}

}  // namespace platform::ffmpeg
