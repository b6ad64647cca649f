/*
 * Encodes interleaved 16-bit sound as AAC into a stream of a container that belongs to the caller.
 * Each block passes through the resampler into a FIFO, from which whole codec frames are encoded
 * and written. Two clocks place it: nextInputUs_ says when the next block is due in microseconds,
 * nextPts_ stamps the next codec frame in samples at the encoder's rate. A successful open must
 * come before any write, and finish comes last, since it drains the encoder.
 */
#include "backends/ffmpeg/ffmpeg_stream_sound.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>

#include "backends/ffmpeg/ffmpeg_encoding.h"
#include "backends/ffmpeg/ffmpeg_error_text.h"

namespace platform::ffmpeg {
namespace {

constexpr int64_t US_PER_S = 1000000;

}  // namespace

// converted_ is a pointer array whose first entry owns the sample memory, so that entry goes
// before the array. stream_ is not freed here: it belongs to the format context.
StreamSound::~StreamSound() {
  if (converted_) av_freep(&converted_[0]);
  av_freep(&converted_);
  av_audio_fifo_free(waiting_);
  swr_free(&converter_);
  av_packet_free(&packet_);
  av_frame_free(&frame_);
  avcodec_free_context(&encoder_);
}

bool StreamSound::open(AVFormatContext* format, int rate, int channels, std::string& error) {
  format_ = format;
  inputRate_ = rate;
  inputChannels_ = channels;
  const AVCodec* codec = avcodec_find_encoder_by_name("aac");
  if (!codec) {
    error = "no AAC encoder";
    return false;
  }
  stream_ = avformat_new_stream(format, nullptr);
  encoder_ = avcodec_alloc_context3(codec);
  frame_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  if (!stream_ || !encoder_ || !frame_ || !packet_) {
    error = "out of memory";
    return false;
  }
  // More than two channels are mixed down to stereo by the converter.
  const int outChannels = std::min(channels, 2);
  encoder_->sample_fmt = AV_SAMPLE_FMT_FLTP;
  // Resampled where AAC does not take the rate.
  encoder_->sample_rate = codecRateFor(codec, rate);
  av_channel_layout_default(&encoder_->ch_layout, outChannels);
  encoder_->bit_rate = STREAM_SOUND_BITS_PER_CHANNEL * outChannels;
  encoder_->time_base = AVRational{1, encoder_->sample_rate};
  // Must be set before the encoder opens: such containers carry the codec's setup in their header,
  // not in the packets.
  if (format->oformat->flags & AVFMT_GLOBALHEADER) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  int result = avcodec_open2(encoder_, codec, nullptr);
  if (result >= 0) result = avcodec_parameters_from_context(stream_->codecpar, encoder_);
  if (result < 0) {
    error = "cannot open the AAC encoder: " + errorText(result);
    return false;
  }
  stream_->time_base = encoder_->time_base;

  AVChannelLayout inLayout{};
  av_channel_layout_default(&inLayout, channels);
  result = swr_alloc_set_opts2(&converter_, &encoder_->ch_layout, encoder_->sample_fmt, encoder_->sample_rate,
                               &inLayout, AV_SAMPLE_FMT_S16, rate, 0, nullptr);
  av_channel_layout_uninit(&inLayout);
  if (result >= 0) result = swr_init(converter_);
  if (result < 0) {
    error = "cannot convert the sound for AAC: " + errorText(result);
    return false;
  }
  waiting_ = av_audio_fifo_alloc(encoder_->sample_fmt, outChannels, encoder_->frame_size * 2);
  frame_->format = encoder_->sample_fmt;
  frame_->nb_samples = encoder_->frame_size;
  frame_->sample_rate = encoder_->sample_rate;
  result = av_channel_layout_copy(&frame_->ch_layout, &encoder_->ch_layout);
  if (result >= 0) result = av_frame_get_buffer(frame_, 0);
  if (!waiting_ || result < 0) {
    error = "out of memory";
    return false;
  }
  return true;
}

int StreamSound::write(const int16_t* samples, size_t frames, int64_t ptsUs) {
  if (frames == 0) return 0;
  // The first block fixes where the track starts: 500,000 µs at 48,000 Hz gives a timestamp of
  // 24,000.
  if (!started_) {
    started_ = true;
    nextInputUs_ = ptsUs;
    nextPts_ = av_rescale(ptsUs, encoder_->sample_rate, US_PER_S);
  }
  // Deviations within the slack are ignored and the block joins on directly. nextInputUs_ advances
  // by samples taken, not by the callers' times, so small drifts add up here until they pass the
  // slack.
  const int64_t gapUs = ptsUs - nextInputUs_;
  if (gapUs > STREAM_SOUND_SLACK_US) {
    // Sound went missing: what waits goes out, and the track goes on at the
    // block's own time, so it stays under its pictures.
    if (const int result = flushPartial(); result < 0) return result;
    nextPts_ = av_rescale(ptsUs, encoder_->sample_rate, US_PER_S);
    nextInputUs_ = ptsUs;
  } else if (gapUs < -STREAM_SOUND_SLACK_US) {
    // The part already covered is cut from the block's front: 50,000 µs at 44,100 Hz would be 2205
    // frames.
    const auto overlap = static_cast<size_t>(av_rescale(-gapUs, inputRate_, US_PER_S));
    if (overlap >= frames) return 0;
    samples += overlap * static_cast<size_t>(inputChannels_);
    frames -= overlap;
  }
  nextInputUs_ += av_rescale(static_cast<int64_t>(frames), US_PER_S, inputRate_);

  // An upper bound that includes samples the resampler still holds. The buffer only grows and is
  // reused between calls.
  const int room = swr_get_out_samples(converter_, static_cast<int>(frames));
  if (room > convertedFrames_) {
    if (converted_) av_freep(&converted_[0]);
    av_freep(&converted_);
    if (av_samples_alloc_array_and_samples(&converted_, nullptr, encoder_->ch_layout.nb_channels, room,
                                           encoder_->sample_fmt, 0) < 0)
      return AVERROR(ENOMEM);
    convertedFrames_ = room;
  }
  const auto* in = reinterpret_cast<const uint8_t*>(samples);
  // May yield fewer than room, even none, while the resampler holds samples back.
  const int made = swr_convert(converter_, converted_, room, &in, static_cast<int>(frames));
  if (made < 0) return made;
  if (av_audio_fifo_write(waiting_, reinterpret_cast<void**>(converted_), made) < made) return AVERROR(ENOMEM);
  return encodeWhole(false);
}

int StreamSound::finish() {
  if (!encoder_) return 0;
  if (const int result = flushPartial(); result < 0) return result;
  return encode(nullptr);
}

int StreamSound::flushPartial() {
  const int left = av_audio_fifo_size(waiting_);
  if (left == 0) return 0;
  // With frames of 1024 and 300 samples left, 724 of silence complete the frame. An exact multiple
  // gives a full frame_size here, meaning no padding.
  const int silence = encoder_->frame_size - left % encoder_->frame_size;
  if (silence != encoder_->frame_size) {
    // frame_ is borrowed as the source of silence; the encoder may still hold its buffer from the
    // last frame.
    int result = av_frame_make_writable(frame_);
    if (result < 0) return result;
    av_samples_set_silence(frame_->data, 0, silence, encoder_->ch_layout.nb_channels, encoder_->sample_fmt);
    if (av_audio_fifo_write(waiting_, reinterpret_cast<void**>(frame_->data), silence) < silence)
      return AVERROR(ENOMEM);
  }
  return encodeWhole(true);
}

// Without all, an incomplete frame stays for the next write: of 2500 samples, two frames of 1024
// go and 452 remain. With all, flushPartial must have padded the FIFO first, or the short read
// ends in AVERROR_BUG.
int StreamSound::encodeWhole(bool all) {
  while (av_audio_fifo_size(waiting_) >= encoder_->frame_size || (all && av_audio_fifo_size(waiting_) > 0)) {
    int result = av_frame_make_writable(frame_);
    if (result < 0) return result;
    const int count = av_audio_fifo_read(waiting_, reinterpret_cast<void**>(frame_->data), encoder_->frame_size);
    if (count < encoder_->frame_size) return AVERROR_BUG;
    frame_->pts = nextPts_;
    nextPts_ += count;
    if ((result = encode(frame_)) < 0) return result;
  }
  return 0;
}

int StreamSound::encode(const AVFrame* samples) { return encodeInto(encoder_, samples, packet_, stream_, format_); }

}  // namespace platform::ffmpeg
