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
#include <memory>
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

// A sound decoded packet by packet into a sink, as interleaved floats of
// channels at rate.
class Decoding {
 public:
  // What one step of reading came to.
  enum class Step { MORE, END, FAILED };

  Decoding(int rate, int channels, const Sink& sink) : rate_(rate), channels_(channels), sink_(sink) {}
  ~Decoding() {
    swr_free(&resampler_);
  }
  Decoding(const Decoding&) = delete;
  Decoding& operator=(const Decoding&) = delete;

  bool open(const std::string& path, std::string& error);
  // The whole sound into the sink, with the checks that it is all there.
  bool run(const std::string& path, std::string& error);
  // Reads one packet into the sink; at the end, what the decoder and the
  // resampler still hold.
  Step step(std::string& error);
  // The next step delivers from the moment frame / rate on.
  bool seek(int64_t frame, std::string& error);
  // Why reading stopped short of the end, or "".
  std::string readFailure() const;

 private:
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
  const int channels_;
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
  bool flushed_ = false;  // the end was read and everything delivered
  int readError_ = 0;
  // After a seek: the frame asked for, until the first frame decoded tells
  // how much comes before it; then the frames still to be dropped.
  int64_t seekTarget_ = -1;
  int64_t dropFrames_ = 0;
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
  AVChannelLayout out{};
  av_channel_layout_default(&out, channels_);  // mono or stereo
  int result = swr_alloc_set_opts2(&resampler_, &out, AV_SAMPLE_FMT_FLT, rate_, &in,
                                   static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr);
  const bool spread = in.nb_channels == 1 && channels_ == 2;
  av_channel_layout_uninit(&in);
  // The mix-down keeps a full-scale sound in range: both channels of a
  // stereo file weigh a half, not the 0.707 each of a power-preserving mix.
  if (result >= 0) result = av_opt_set_double(resampler_, "rematrix_maxval", 1.0, 0);
  // A mono sound spread over two channels plays at its level in each.
  static constexpr double SPREAD[] = {1.0, 1.0};
  if (result >= 0 && spread) result = swr_set_matrix(resampler_, SPREAD, 1);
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
  const auto channels = static_cast<size_t>(channels_);
  block_.resize(static_cast<size_t>(room) * channels);
  auto* out = reinterpret_cast<uint8_t*>(block_.data());
  const int made = swr_convert(resampler_, &out, room, in, count);
  if (made < 0) {
    error = "damaged: the sound cannot be resampled (" + errorText(made) + ")";
    return false;
  }
  // What comes before the moment a seek asked for is dropped.
  const int64_t dropped = std::min<int64_t>(dropFrames_, made);
  dropFrames_ -= dropped;
  const auto kept = static_cast<size_t>(made - dropped);
  if (kept == 0) return true;
  float* first = block_.data() + static_cast<size_t>(dropped) * channels;
  // Resampling rings a little past full scale.
  for (size_t i = 0; i < kept * channels; ++i) first[i] = std::clamp(first[i], -1.0f, 1.0f);
  delivered_ += static_cast<int64_t>(kept);
  if (!sink_(first, kept * channels)) stopped_ = true;
  return true;
}

bool Decoding::drainDecoder(std::string& error) {
  for (;;) {
    const int received = avcodec_receive_frame(decoder_, frame_);
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
    // A frame that does not decode is skipped, as players do; the length
    // check at the end tells a file that has lost much.
    if (received < 0) return true;
    if (seekTarget_ >= 0 && frame_->nb_samples > 0) {
      // The seek landed at or before the moment asked for: the frames of the
      // sound up to it are dropped.
      const int64_t at = frame_->best_effort_timestamp;
      const int64_t start = stream_->start_time == AV_NOPTS_VALUE ? 0 : stream_->start_time;
      const int64_t landed =
          at == AV_NOPTS_VALUE ? seekTarget_ : av_rescale_q(at - start, stream_->time_base, AVRational{1, rate_});
      dropFrames_ = std::max<int64_t>(0, seekTarget_ - landed);
      seekTarget_ = -1;
    }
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

Decoding::Step Decoding::step(std::string& error) {
  if (flushed_) return Step::END;
  const int read = av_read_frame(input_.format(), packet_);
  if (read < 0) {
    if (read != AVERROR_EOF) readError_ = read;
    avcodec_send_packet(decoder_, nullptr);
    if (!drainDecoder(error)) return Step::FAILED;
    if (!stopped_ && resampler_ && !deliver(nullptr, error)) return Step::FAILED;
    flushed_ = true;
    return Step::END;
  }
  const bool ours = packet_->stream_index == stream_->index;
  // A packet the decoder refuses is skipped like a frame that fails.
  if (ours) avcodec_send_packet(decoder_, packet_);
  av_packet_unref(packet_);
  if (ours && !drainDecoder(error)) return Step::FAILED;
  return Step::MORE;
}

bool Decoding::seek(int64_t frame, std::string& error) {
  const int64_t at = av_rescale_q(std::max<int64_t>(frame, 0), AVRational{1, rate_}, stream_->time_base);
  const int64_t from = stream_->start_time == AV_NOPTS_VALUE ? at : at + stream_->start_time;
  if (av_seek_frame(input_.format(), stream_->index, from, AVSEEK_FLAG_BACKWARD) < 0 &&
      av_seek_frame(input_.format(), stream_->index, stream_->start_time == AV_NOPTS_VALUE ? 0 : stream_->start_time,
                    AVSEEK_FLAG_BACKWARD) < 0) {
    error = "the sound cannot be sought in";
    return false;
  }
  avcodec_flush_buffers(decoder_);
  // What the resampler held belongs to the old place; a fresh one is made
  // for the first frame decoded.
  swr_free(&resampler_);
  shape_.format = -1;
  flushed_ = false;
  stopped_ = false;
  readError_ = 0;
  seekTarget_ = std::max<int64_t>(frame, 0);
  dropFrames_ = 0;
  return true;
}

std::string Decoding::readFailure() const {
  if (readError_ >= 0) return "";
  return "damaged: reading breaks off at " + seconds(static_cast<double>(delivered_) / rate_) + " (" +
         errorText(readError_) + ")";
}

bool Decoding::run(const std::string& path, std::string& error) {
  if (!open(path, error)) return false;
  for (;;) {
    const Step step = this->step(error);
    if (step == Step::FAILED) return false;
    if (stopped_) return true;
    if (step == Step::END) break;
  }
  const double heard = static_cast<double>(delivered_) / rate_;
  if (readError_ < 0) {
    error = readFailure();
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
    Decoding decoding(sampleRate, 1, sink);
    return decoding.run(path, error);
  }
  std::unique_ptr<AudioFileReader> openReader(const std::string& path, int sampleRate, int channels,
                                              std::string& error) override;
};

// Reads ahead by whole packets into pending_, and hands out what is asked.
class FfmpegAudioFileReader final : public AudioFileReader {
 public:
  FfmpegAudioFileReader(int rate, int channels)
      : rate_(rate),
        channels_(channels),
        sink_([this](const float* samples, size_t count) {
          pending_.insert(pending_.end(), samples, samples + count);
          return true;
        }),
        decoding_(rate, channels, sink_) {}

  bool open(const std::string& path, std::string& error) { return decoding_.open(path, error); }

  int sampleRate() const override { return rate_; }
  int channels() const override { return channels_; }
  const std::string& error() const override { return error_; }

  size_t read(float* interleaved, size_t frames) override {
    const auto channels = static_cast<size_t>(channels_);
    const size_t wanted = frames * channels;
    error_.clear();
    while (pending_.size() - taken_ < wanted && !ended_) {
      const Decoding::Step step = decoding_.step(error_);
      if (step == Decoding::Step::MORE) continue;
      ended_ = true;
      if (step == Decoding::Step::END) error_ = decoding_.readFailure();
    }
    const size_t count = std::min(wanted, pending_.size() - taken_) / channels;
    std::copy_n(pending_.begin() + static_cast<std::ptrdiff_t>(taken_), count * channels, interleaved);
    taken_ += count * channels;
    // What was handed out goes once it outweighs what waits.
    if (taken_ > pending_.size() / 2) {
      pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(taken_));
      taken_ = 0;
    }
    return count;
  }

  bool seek(int64_t frame) override {
    error_.clear();
    pending_.clear();
    taken_ = 0;
    ended_ = !decoding_.seek(frame, error_);
    return !ended_;
  }

 private:
  const int rate_;
  const int channels_;
  const Sink sink_;
  Decoding decoding_;
  std::vector<float> pending_;
  size_t taken_ = 0;
  bool ended_ = false;
  std::string error_;
};

std::unique_ptr<AudioFileReader> FfmpegAudioFileDecoder::openReader(const std::string& path, int sampleRate,
                                                                    int channels, std::string& error) {
  if (sampleRate < MIN_DECODE_RATE || sampleRate > MAX_DECODE_RATE) {
    error = "the sample rate " + std::to_string(sampleRate) + " is out of range";
    return nullptr;
  }
  if (channels < 1 || channels > 2) {
    error = "the channel count " + std::to_string(channels) + " is out of range";
    return nullptr;
  }
  auto reader = std::make_unique<FfmpegAudioFileReader>(sampleRate, channels);
  if (!reader->open(path, error)) return nullptr;
  return reader;
}

}  // namespace

AudioFileDecoder* ffmpegAudioFileDecoder() {
  static FfmpegAudioFileDecoder decoder;
  return &decoder;
}

}  // namespace platform::ffmpeg
