#include "backends/ffmpeg/ffmpeg_sound_track.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "backends/ffmpeg/ffmpeg_encoding.h"
#include "backends/ffmpeg/ffmpeg_error_text.h"
#include "backends/ffmpeg/ffmpeg_sample_planes.h"

namespace platform::ffmpeg {
namespace {

constexpr int64_t US_PER_S = 1000000;
// An offset beyond a week is taken as a week: no sound lasts that long, and
// the samples it makes stay far from overflowing.
constexpr int64_t MAX_OFFSET_US = 7 * 24 * 3600 * US_PER_S;
// The frame of a codec that takes any number of samples at a time.
constexpr int ANY_FRAME_SAMPLES = 4096;
// Lossy codecs get this bit rate per channel.
constexpr int64_t LOSSY_BITS_PER_CHANNEL = 96000;

// The bits a stored sample carries; 0 when the stream does not say.
int storedBits(const AVCodecParameters& stored) {
  if (stored.bits_per_raw_sample > 0) return stored.bits_per_raw_sample;
  const auto format = static_cast<AVSampleFormat>(stored.format);
  if (format == AV_SAMPLE_FMT_NONE) return 0;
  return av_get_bytes_per_sample(format) * 8;
}

// Matroska's muxer up to libavformat 59.30 takes a codec's priming (Opus's
// pre-skip) for a negative start and moves every stream on by it, though its
// CodecDelay already puts the priming before 0: the pictures would come that
// much late. Timestamps moved on by the priming cancel that.
bool primingMovesThePictures(const AVOutputFormat* container) {
#if LIBAVFORMAT_VERSION_INT <= AV_VERSION_INT(59, 30, 100)
  return std::strcmp(container->name, "matroska") == 0 || std::strcmp(container->name, "webm") == 0;
#else
  (void)container;
  return false;
#endif
}

// The MP4 family (MP4, MOV, 3GP, ...), whose muxer takes movflags.
bool mp4Family(const AVOutputFormat* container) {
  const AVClass* options = container->priv_class;
  return options && av_opt_find(&options, "movflags", nullptr, 0, AV_OPT_SEARCH_FAKE_OBJ) != nullptr;
}

// The sound as recorded where the container holds it so: FLAC in
// Matroska, plain PCM of the sound's depth (16 or 24 bits) in AVI, NUT and
// the like, which could not place a lossy codec's priming before the first
// picture. The MP4 family gets AAC and WebM Opus, what their players
// expect; elsewhere the container's own sound codec. An encoder FFmpeg
// calls experimental is none.
const AVCodec* soundEncoderFor(const AVOutputFormat* container, int bits, std::string& reason) {
  AVCodecID id = container->audio_codec;
  const AVCodecID pcm = bits > 16 ? AV_CODEC_ID_PCM_S24LE : AV_CODEC_ID_PCM_S16LE;
  if (std::strcmp(container->name, "matroska") == 0)
    id = AV_CODEC_ID_FLAC;
  else if (!mp4Family(container) && avformat_query_codec(container, pcm, FF_COMPLIANCE_NORMAL) == 1)
    id = pcm;
  if (id == AV_CODEC_ID_NONE) {
    reason = std::string("the ") + container->name + " container takes no sound";
    return nullptr;
  }
  const AVCodec* codec = avcodec_find_encoder(id);
  if (!codec || (codec->capabilities & AV_CODEC_CAP_EXPERIMENTAL)) {
    reason = std::string("no ") + avcodec_get_name(id) + " encoder for the " + container->name + " container";
    return nullptr;
  }
  return codec;
}

bool offers(const AVCodec* codec, AVSampleFormat format) {
  for (const AVSampleFormat* f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
    if (*f == format) return true;
  return false;
}

// A lossless codec keeps the sound's depth: 16 bits, or 24 in 32 where it
// has more. A lossy one codes floats where it takes them.
AVSampleFormat sampleFormatFor(const AVCodec* codec, bool lossless, int bits) {
  if (!codec->sample_fmts) return AV_SAMPLE_FMT_FLTP;
  const AVSampleFormat wide[] = {AV_SAMPLE_FMT_S32, AV_SAMPLE_FMT_S32P};
  const AVSampleFormat narrow[] = {AV_SAMPLE_FMT_S16, AV_SAMPLE_FMT_S16P};
  const AVSampleFormat floats[] = {AV_SAMPLE_FMT_FLTP, AV_SAMPLE_FMT_FLT};
  if (lossless)
    for (AVSampleFormat f : bits > 16 ? wide : narrow)
      if (offers(codec, f)) return f;
  for (AVSampleFormat f : floats)
    if (offers(codec, f)) return f;
  return codec->sample_fmts[0];
}

std::string seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s", s);
  return text;
}

}  // namespace

SoundTrack::~SoundTrack() {
  av_audio_fifo_free(decoded_);
  av_packet_free(&packet_);
  av_frame_free(&frame_);
  avcodec_free_context(&encoder_);
}

bool SoundTrack::open(AVFormatContext* format, const VideoSound& sound, std::string& reason) {
  format_ = format;
  if (!reader_.open(sound.path, reason)) return false;
  const AVCodec* codec = soundEncoderFor(format->oformat, storedBits(reader_.stored()), reason);
  if (!codec || !openEncoder(codec, reason)) return false;
  const int rate = encoder_->sample_rate;
  const int64_t offsetUs = std::clamp(sound.offsetUs, -MAX_OFFSET_US, MAX_OFFSET_US);
  const int64_t offset = av_rescale(offsetUs < 0 ? -offsetUs : offsetUs, rate, US_PER_S);
  silenceFirst_ = offsetUs < 0 ? offset : 0;
  length_ = sound.lengthUs > 0 ? av_rescale(sound.lengthUs, rate, US_PER_S) : 0;
  decoded_ = av_audio_fifo_alloc(encoder_->sample_fmt, encoder_->ch_layout.nb_channels, frameSamples_);
  frame_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  if (!decoded_ || !frame_ || !packet_) {
    reason = "out of memory";
    return false;
  }
  if (!reader_.setOutput(rate, encoder_->ch_layout, encoder_->sample_fmt, offsetUs > 0 ? offset : 0, reason))
    return false;
  // A file whose header reads but whose sound does not is left out whole.
  reader_.fill(decoded_, 1);
  if (av_audio_fifo_size(decoded_) == 0 && !reader_.damage().empty()) {
    reason = reader_.damage();
    return false;
  }
  frame_->format = encoder_->sample_fmt;
  frame_->sample_rate = rate;
  frame_->nb_samples = frameSamples_;
  int result = av_channel_layout_copy(&frame_->ch_layout, &encoder_->ch_layout);
  if (result >= 0) result = av_frame_get_buffer(frame_, 0);
  if (result < 0) {
    reason = "out of memory";
    return false;
  }
  stream_ = avformat_new_stream(format, nullptr);
  if (!stream_) {
    reason = "out of memory";
    return false;
  }
  result = avcodec_parameters_from_context(stream_->codecpar, encoder_);
  if (result < 0) {
    reason = "cannot set up the stream (" + errorText(result) + ")";
    return false;  // the stream stays: the caller cannot write the file
  }
  stream_->time_base = encoder_->time_base;
  return true;
}

bool SoundTrack::openEncoder(const AVCodec* codec, std::string& reason) {
  const AVCodecParameters& stored = reader_.stored();
  encoder_ = avcodec_alloc_context3(codec);
  if (!encoder_) {
    reason = "out of memory";
    return false;
  }
  const AVCodecDescriptor* descriptor = avcodec_descriptor_get(codec->id);
  const bool lossless = descriptor && (descriptor->props & AV_CODEC_PROP_LOSSLESS);
  const int bits = storedBits(stored);
  encoder_->sample_rate = codecRateFor(codec, stored.sample_rate);
  encoder_->time_base = AVRational{1, encoder_->sample_rate};
  encoder_->sample_fmt = sampleFormatFor(codec, lossless, bits);
  if (lossless && av_get_bytes_per_sample(encoder_->sample_fmt) == 4) encoder_->bits_per_raw_sample = std::min(24, bits);
  av_channel_layout_default(&encoder_->ch_layout, std::clamp(stored.ch_layout.nb_channels, 1, MAX_SAMPLE_PLANES));
  if (!lossless) encoder_->bit_rate = LOSSY_BITS_PER_CHANNEL * encoder_->ch_layout.nb_channels;
  if (format_->oformat->flags & AVFMT_GLOBALHEADER) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  const int result = avcodec_open2(encoder_, codec, nullptr);
  if (result < 0) {
    reason = std::string("cannot open the ") + codec->name + " encoder (" + errorText(result) + ")";
    return false;
  }
  frameSamples_ = encoder_->frame_size > 0 ? encoder_->frame_size : ANY_FRAME_SAMPLES;
  if (primingMovesThePictures(format_->oformat)) firstPts_ = encoder_->initial_padding;
  return true;
}

int64_t SoundTrack::samplesFor(int64_t pictures, int fps) const {
  const int64_t upTo = av_rescale(pictures, encoder_->sample_rate, fps);
  return length_ > 0 ? std::min(upTo, length_) : upTo;
}

void SoundTrack::silence(int offset, int count) {
  if (count > 0)
    av_samples_set_silence(frame_->extended_data, offset, count, encoder_->ch_layout.nb_channels,
                           encoder_->sample_fmt);
}

void SoundTrack::stop(const std::string& reason, int64_t atSample) {
  if (problem_.empty())
    problem_ = "sound left out from " + seconds(static_cast<double>(atSample) / encoder_->sample_rate) + ": " + reason;
}

bool SoundTrack::sendSamples(int count, std::string& error) {
  int result = av_frame_make_writable(frame_);
  if (result < 0) {
    error = "out of memory";
    return false;
  }
  frame_->nb_samples = count;
  const int quiet = static_cast<int>(std::min<int64_t>(silenceFirst_, count));
  silence(0, quiet);
  silenceFirst_ -= quiet;
  for (int at = quiet; at < count;) {
    if (av_audio_fifo_size(decoded_) < count - at) reader_.fill(decoded_, count - at);
    const int taken = std::min(count - at, av_audio_fifo_size(decoded_));
    if (taken == 0) {
      // The sound has ended: silence to the end.
      if (!reader_.damage().empty()) stop(reader_.damage(), sent_ + at);
      silence(at, count - at);
      break;
    }
    uint8_t* into[MAX_SAMPLE_PLANES] = {};
    planesAt(frame_->extended_data, at, encoder_->sample_fmt, encoder_->ch_layout.nb_channels, into);
    at += av_audio_fifo_read(decoded_, reinterpret_cast<void**>(into), taken);
  }
  frame_->pts = firstPts_ + sent_;
  sent_ += count;
  return encode(frame_, error);
}

bool SoundTrack::encode(const AVFrame* samples, std::string& error) {
  int result = avcodec_send_frame(encoder_, samples);
  if (result < 0) {
    stop("encoding failed (" + errorText(result) + ")", sent_);
    stopped_ = true;
    return true;
  }
  for (;;) {
    result = avcodec_receive_packet(encoder_, packet_);
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
    if (result < 0) {
      stop("encoding failed (" + errorText(result) + ")", sent_);
      stopped_ = true;
      return true;
    }
    av_packet_rescale_ts(packet_, encoder_->time_base, stream_->time_base);
    packet_->stream_index = stream_->index;
    result = av_interleaved_write_frame(format_, packet_);
    if (result < 0) {
      error = "writing failed: " + errorText(result);
      return false;
    }
  }
}

bool SoundTrack::writeUpTo(int64_t pictures, int fps, std::string& error) {
  const int64_t upTo = samplesFor(pictures, fps);
  while (!stopped_ && sent_ + frameSamples_ <= upTo)
    if (!sendSamples(frameSamples_, error)) return false;
  return true;
}

bool SoundTrack::finish(int64_t pictures, int fps, std::string& error) {
  const int64_t end = length_ > 0 ? length_ : samplesFor(pictures, fps);
  // The last frame is short where the codec takes one, else filled out with
  // what follows.
  const bool shortLast =
      encoder_->codec->capabilities & (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
  while (!stopped_ && sent_ < end) {
    const int count = static_cast<int>(std::min<int64_t>(frameSamples_, end - sent_));
    if (!sendSamples(count < frameSamples_ && !shortLast ? frameSamples_ : count, error)) return false;
  }
  return stopped_ || encode(nullptr, error);
}

}  // namespace platform::ffmpeg
