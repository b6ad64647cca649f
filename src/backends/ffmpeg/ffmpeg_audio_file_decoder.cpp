#include "backends/ffmpeg/ffmpeg_audio_file_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "backends/ffmpeg/ffmpeg_error_text.h"
#include "backends/ffmpeg/ffmpeg_sound_stream.h"
#include "backends/ffmpeg/wav_declared_length.h"

namespace platform::ffmpeg {
namespace {

using Sink = std::function<bool(const float* samples, size_t count)>;

constexpr int SLICE_SAMPLES = 8192;

std::string seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s", s);
  return text;
}

// The sound's shape as the resampler was set up for it; a decoder may change
// it between frames (a stream spliced from parts).
struct InputShape {
  AVChannelLayout layout{};
  int format = -1;
  int rate = 0;

  ~InputShape() { av_channel_layout_uninit(&layout); }
  bool matches(const AVFrame& frame) const {
    return frame.format == format && frame.sample_rate == rate && av_channel_layout_compare(&frame.ch_layout, &layout) == 0;
  }
};

class Decoding {
 public:
  Decoding(int rate, const Sink& sink) : rate_(rate), sink_(sink) {}
  ~Decoding() {
    swr_free(&resampler_);
  }
  Decoding(const Decoding&) = delete;
  Decoding& operator=(const Decoding&) = delete;

  bool run(const std::string& path, std::string& error);

 private:
  bool open(const std::string& path, std::string& error);
  // Takes every frame the decoder has ready to the sink.
  bool drainDecoder(std::string& error);
  // Resamples one frame (nullptr: what the resampler still holds) and hands
  // it to the sink.
  bool deliver(const AVFrame* frame, std::string& error);
  bool convert(const uint8_t** in, int count, std::string& error);
  bool setUpResampler(const AVFrame& frame, std::string& error);
  // Seconds the container says the sound lasts, or 0 where it does not
  // know (a guess from the bit rate is no knowledge).
  double declaredSeconds() const;

  const int rate_;
  const Sink& sink_;
  SoundStream sound_;
  const FileInput& input_ = sound_.input();
  // sound_'s, once open
  AVStream* stream_ = nullptr;
  AVCodecContext* decoder_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* frame_ = nullptr;
  SwrContext* resampler_ = nullptr;
  InputShape shape_;
  std::vector<const uint8_t*> planes_;
  std::vector<float> block_;
  int64_t delivered_ = 0;
  bool stopped_ = false;  // the sink had enough
};

bool Decoding::open(const std::string& path, std::string& error) {
  if (!sound_.open(path, error)) return false;
  stream_ = sound_.stream();
  decoder_ = sound_.decoder();
  packet_ = sound_.packet();
  frame_ = sound_.frame();
  return true;
}

bool Decoding::setUpResampler(const AVFrame& frame, std::string& error) {
  // No sound is stored at rates outside those a caller may ask for; the
  // limits also bound how many samples one slice of a frame makes.
  if (frame.sample_rate < MIN_DECODE_RATE || frame.sample_rate > MAX_DECODE_RATE) {
    error = "damaged: a sample rate of " + std::to_string(frame.sample_rate) + " Hz";
    return false;
  }
  // What the old shape still holds goes out before the new one comes in.
  if (resampler_ && !deliver(nullptr, error)) return false;
  swr_free(&resampler_);
  av_channel_layout_uninit(&shape_.layout);
  if (av_channel_layout_copy(&shape_.layout, &frame.ch_layout) < 0) {
    error = "out of memory";
    return false;
  }
  shape_.format = frame.format;
  shape_.rate = frame.sample_rate;
  // Channels without names are mixed as the usual layout of their count.
  AVChannelLayout in{};
  if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
    av_channel_layout_default(&in, std::max(1, frame.ch_layout.nb_channels));
  else if (av_channel_layout_copy(&in, &frame.ch_layout) < 0) {
    error = "out of memory";
    return false;
  }
  AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;  // FFmpeg 5 takes it unqualified
  int result = swr_alloc_set_opts2(&resampler_, &mono, AV_SAMPLE_FMT_FLT, rate_, &in,
                                   static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr);
  av_channel_layout_uninit(&in);
  // The mix-down keeps a full-scale sound in range: both channels of a
  // stereo file weigh a half, not the 0.707 each of a power-preserving mix.
  if (result >= 0) result = av_opt_set_double(resampler_, "rematrix_maxval", 1.0, 0);
  if (result >= 0) result = swr_init(resampler_);
  if (result < 0) {
    swr_free(&resampler_);
    error = "damaged: the sound's format cannot be converted (" + errorText(result) + ")";
    return false;
  }
  return true;
}

bool Decoding::deliver(const AVFrame* frame, std::string& error) {
  if (!frame) return convert(nullptr, 0, error);
  // In slices, so that no block grows past SLICE_SAMPLES times the largest
  // ratio of rates, whatever a frame holds.
  const auto format = static_cast<AVSampleFormat>(frame->format);
  const bool planar = av_sample_fmt_is_planar(format);
  const int channels = frame->ch_layout.nb_channels;
  const size_t step = static_cast<size_t>(av_get_bytes_per_sample(format)) * (planar ? 1 : static_cast<size_t>(channels));
  planes_.assign(planar ? static_cast<size_t>(channels) : 1, nullptr);
  for (int at = 0; at < frame->nb_samples && !stopped_; at += SLICE_SAMPLES) {
    for (size_t i = 0; i < planes_.size(); ++i) planes_[i] = frame->extended_data[i] + static_cast<size_t>(at) * step;
    if (!convert(planes_.data(), std::min(SLICE_SAMPLES, frame->nb_samples - at), error)) return false;
  }
  return true;
}

bool Decoding::convert(const uint8_t** in, int count, std::string& error) {
  const int room = swr_get_out_samples(resampler_, count);
  if (room < 0) {
    error = "damaged: the sound cannot be resampled";
    return false;
  }
  if (room == 0) return true;
  block_.resize(static_cast<size_t>(room));
  auto* out = reinterpret_cast<uint8_t*>(block_.data());
  const int made = swr_convert(resampler_, &out, room, in, count);
  if (made < 0) {
    error = "damaged: the sound cannot be resampled (" + errorText(made) + ")";
    return false;
  }
  if (made == 0) return true;
  // Resampling rings a little past full scale.
  for (int i = 0; i < made; ++i) block_[static_cast<size_t>(i)] = std::clamp(block_[static_cast<size_t>(i)], -1.0f, 1.0f);
  delivered_ += made;
  if (!sink_(block_.data(), static_cast<size_t>(made))) stopped_ = true;
  return true;
}

bool Decoding::drainDecoder(std::string& error) {
  for (;;) {
    const int received = avcodec_receive_frame(decoder_, frame_);
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
    // A frame that does not decode is skipped, as players do; the length
    // check at the end tells a file that has lost much.
    if (received < 0) return true;
    bool ok = frame_->nb_samples <= 0 || shape_.matches(*frame_) || setUpResampler(*frame_, error);
    if (ok && frame_->nb_samples > 0 && !stopped_) ok = deliver(frame_, error);
    av_frame_unref(frame_);
    if (!ok) return false;
    if (stopped_) return true;
  }
}

double Decoding::declaredSeconds() const {
  const AVFormatContext* format = input_.format();
  if (std::strcmp(format->iformat->name, "wav") == 0) return wavDeclaredSeconds(input_.descriptor());
  if (format->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE) return 0;
  if (stream_->duration != AV_NOPTS_VALUE && stream_->duration > 0) return static_cast<double>(stream_->duration) * av_q2d(stream_->time_base);
  if (format->duration != AV_NOPTS_VALUE && format->duration > 0) return static_cast<double>(format->duration) / AV_TIME_BASE;
  return 0;
}

bool Decoding::run(const std::string& path, std::string& error) {
  if (!open(path, error)) return false;
  int readError = 0;
  for (;;) {
    const int read = av_read_frame(input_.format(), packet_);
    if (read < 0) {
      if (read != AVERROR_EOF) readError = read;
      break;
    }
    const bool ours = packet_->stream_index == stream_->index;
    // A packet the decoder refuses is skipped like a frame that fails.
    if (ours) avcodec_send_packet(decoder_, packet_);
    av_packet_unref(packet_);
    if (ours && !drainDecoder(error)) return false;
    if (stopped_) return true;
  }
  avcodec_send_packet(decoder_, nullptr);
  if (!drainDecoder(error)) return false;
  if (!stopped_ && resampler_ && !deliver(nullptr, error)) return false;
  if (stopped_) return true;

  const double heard = static_cast<double>(delivered_) / rate_;
  if (readError < 0) {
    error = "damaged: reading breaks off at " + seconds(heard) + " (" + errorText(readError) + ")";
    return false;
  }
  if (delivered_ == 0) {
    error = "damaged: no sound decodes";
    return false;
  }
  if (const double declared = declaredSeconds(); heard < declared - BREAK_OFF_TOLERANCE_S) {
    error = "damaged: the sound breaks off at " + seconds(heard) + " of " + seconds(declared);
    return false;
  }
  return true;
}

class FfmpegAudioFileDecoder : public AudioFileDecoder {
 public:
  FfmpegAudioFileDecoder() { av_log_set_level(AV_LOG_QUIET); }
  bool decode(const std::string& path, int sampleRate, const Sink& sink, std::string& error) override {
    if (sampleRate < MIN_DECODE_RATE || sampleRate > MAX_DECODE_RATE) {
      error = "the sample rate " + std::to_string(sampleRate) + " is out of range";
      return false;
    }
    if (!sink) {
      error = "nothing to hand the sound to";
      return false;
    }
    Decoding decoding(sampleRate, sink);
    return decoding.run(path, error);
  }
};

}  // namespace

AudioFileDecoder* ffmpegAudioFileDecoder() {
  static FfmpegAudioFileDecoder decoder;
  return &decoder;
}

}  // namespace platform::ffmpeg
