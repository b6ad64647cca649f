/*
 * Turns the sound of a file into samples of one fixed output form, on demand, in a fifo the caller
 * owns. open() comes first, then setOutput(), then fill() as often as samples are wanted. fill()
 * feeds packets to the decoder and hands each frame that has samples to deliver(), which cuts it
 * into slices for convert() to resample, trim and queue. A failure that ends the sound goes
 * through breakOff(), and samples already queued stay in the fifo.
 */
#include "backends/ffmpeg/ffmpeg_sound_reader.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstdio>

#include "backends/ffmpeg/ffmpeg_audio_file_decoder.h"
#include "backends/ffmpeg/ffmpeg_error_text.h"
#include "backends/ffmpeg/ffmpeg_sample_planes.h"

namespace platform::ffmpeg {
namespace {

// Frames are resampled in slices of this many samples, so that no block
// grows past it times the largest ratio of rates, whatever a frame holds.
constexpr int SLICE_SAMPLES = 8192;

std::string seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s", s);
  return text;
}

}  // namespace

SoundReader::~SoundReader() {
  swr_free(&resampler_);
  av_channel_layout_uninit(&inLayout_);
  av_channel_layout_uninit(&outLayout_);
}

bool SoundReader::open(const std::string& path, std::string& error) { return sound_.open(path, error); }

bool SoundReader::setOutput(int rate, const AVChannelLayout& layout, AVSampleFormat format, int64_t skip,
                            std::string& error) {
  // convert() keeps its plane pointers in arrays of MAX_SAMPLE_PLANES, so a layout with more
  // channels must not get past here.
  if (av_channel_layout_copy(&outLayout_, &layout) < 0 || layout.nb_channels > MAX_SAMPLE_PLANES) {
    error = "out of memory";
    return false;
  }
  outRate_ = rate;
  outFormat_ = format;
  // Counted in samples per channel at the output rate: at 48000 Hz a skip of 24000 drops the first
  // half second.
  skip_ = std::max<int64_t>(0, skip);
  return true;
}

void SoundReader::breakOff(std::string reason) {
  // The first reason stays; a later one may only be its consequence.
  if (damage_.empty()) damage_ = std::move(reason);
  ended_ = true;
}

bool SoundReader::setUpResampler(const AVFrame& frame, AVAudioFifo* fifo) {
  if (frame.sample_rate < MIN_DECODE_RATE || frame.sample_rate > MAX_DECODE_RATE) {
    breakOff("damaged: a sample rate of " + std::to_string(frame.sample_rate) + " Hz");
    return false;
  }
  // What the old form still holds goes out before the new one comes in.
  if (resampler_ && !deliver(nullptr, fifo)) return false;
  // From here on resampler_ is null until a new one is initialised, so a non-null pointer can be
  // drained.
  swr_free(&resampler_);
  av_channel_layout_uninit(&inLayout_);
  // Kept just as the frame gives it, even without channel names, because fill() compares later
  // frames with it. Were the named layout kept instead, each unnamed frame would look like a
  // change of form and rebuild the resampler.
  if (av_channel_layout_copy(&inLayout_, &frame.ch_layout) < 0) {
    breakOff("out of memory");
    return false;
  }
  inFormat_ = frame.format;
  inRate_ = frame.sample_rate;
  // Channels without names are taken as the usual layout of their count.
  AVChannelLayout in{};
  if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
    av_channel_layout_default(&in, std::max(1, frame.ch_layout.nb_channels));
  else if (av_channel_layout_copy(&in, &frame.ch_layout) < 0) {
    breakOff("out of memory");
    return false;
  }
  int result = swr_alloc_set_opts2(&resampler_, &outLayout_, outFormat_, outRate_, &in,
                                   static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr);
  av_channel_layout_uninit(&in);
  // A mix-down keeps a full-scale sound in range.
  if (result >= 0 && frame.ch_layout.nb_channels > outLayout_.nb_channels)
    result = av_opt_set_double(resampler_, "rematrix_maxval", 1.0, 0);
  // Options count only from swr_init on, so the mix-down limit has to be set before it.
  if (result >= 0) result = swr_init(resampler_);
  if (result < 0) {
    swr_free(&resampler_);
    breakOff("damaged: the sound's format cannot be converted (" + errorText(result) + ")");
    return false;
  }
  return true;
}

bool SoundReader::deliver(const AVFrame* frame, AVAudioFifo* fifo) {
  if (!frame) return convert(nullptr, 0, fifo);
  const auto format = static_cast<AVSampleFormat>(frame->format);
  const int channels = frame->ch_layout.nb_channels;
  const bool planar = av_sample_fmt_is_planar(format) != 0;
  // Bytes from one sample to the next within a plane: 4 for planar float, and also 4 for
  // interleaved 16-bit stereo (2 bytes times 2 channels).
  const size_t step = static_cast<size_t>(av_get_bytes_per_sample(format)) * (planar ? 1 : static_cast<size_t>(channels));
  std::vector<const uint8_t*> planes(planar ? static_cast<size_t>(channels) : 1);
  // A frame of 20000 samples goes in as 8192, 8192 and 3616. The planes come from extended_data,
  // as data has no room for the pointers of a planar frame with many channels.
  for (int at = 0; at < frame->nb_samples; at += SLICE_SAMPLES) {
    for (size_t i = 0; i < planes.size(); ++i) planes[i] = frame->extended_data[i] + static_cast<size_t>(at) * step;
    if (!convert(planes.data(), std::min(SLICE_SAMPLES, frame->nb_samples - at), fifo)) return false;
  }
  return true;
}

bool SoundReader::convert(const uint8_t** in, int count, AVAudioFifo* fifo) {
  // An upper bound that includes what the resampler still holds from earlier input; swr_convert
  // may make fewer.
  const int room = swr_get_out_samples(resampler_, count);
  if (room < 0) {
    breakOff("damaged: the sound cannot be resampled");
    return false;
  }
  if (room == 0) return true;
  const int channels = outLayout_.nb_channels;
  const int bytes = av_samples_get_buffer_size(nullptr, channels, room, outFormat_, 1);
  if (bytes < 0) {
    breakOff("damaged: the sound cannot be resampled");
    return false;
  }
  // The block is reused from call to call. Its size and the plane pointers come from the same room
  // and alignment of 1, so the planes lie end to end and fit exactly.
  block_.resize(static_cast<size_t>(bytes));
  uint8_t* out[MAX_SAMPLE_PLANES] = {};
  av_samples_fill_arrays(out, nullptr, block_.data(), channels, room, outFormat_, 1);
  const int made = swr_convert(resampler_, out, room, in, count);
  if (made < 0) {
    breakOff("damaged: the sound cannot be resampled (" + errorText(made) + ")");
    return false;
  }
  // Dropped samples count too, since the total is compared with the length of the whole sound.
  made_ += made;
  // The skip may span several blocks: with 1000 to skip and blocks of 600, the first is dropped
  // whole, and the second loses 400 and keeps 200.
  const int dropped = static_cast<int>(std::min<int64_t>(skip_, made));
  skip_ -= dropped;
  if (made == dropped) return true;
  uint8_t* kept[MAX_SAMPLE_PLANES] = {};
  planesAt(out, dropped, outFormat_, channels, kept);
  if (av_audio_fifo_write(fifo, reinterpret_cast<void**>(kept), made - dropped) < made - dropped) {
    breakOff("out of memory");
    return false;
  }
  return true;
}

// Needs the rate from setOutput(); 96000 samples at 48000 Hz are 2 seconds.
double SoundReader::heardSeconds() const { return static_cast<double>(made_) / outRate_; }

void SoundReader::finishReading(AVAudioFifo* fifo) {
  // Drained before the checks, so that the tail counts towards the length heard. On failure
  // convert() has already ended the sound.
  if (resampler_ && !deliver(nullptr, fifo)) return;
  // A read error outranks the other two findings, which it may have caused. A declared length of 0
  // means unknown and raises no complaint about a short sound.
  if (readError_ < 0)
    breakOff("damaged: reading breaks off at " + seconds(heardSeconds()) + " (" + errorText(readError_) + ")");
  else if (made_ == 0)
    breakOff("damaged: no sound decodes");
  else if (const double declared = sound_.declaredSeconds(); heardSeconds() < declared - BREAK_OFF_TOLERANCE_S)
    breakOff("damaged: the sound breaks off at " + seconds(heardSeconds()) + " of " + seconds(declared));
  ended_ = true;
}

// May overshoot wanted, because a decoded frame is delivered whole. Each round either takes one
// frame or feeds the decoder one packet.
void SoundReader::fill(AVAudioFifo* fifo, int wanted) {
  AVCodecContext* decoder = sound_.decoder();
  AVFrame* frame = sound_.frame();
  AVPacket* packet = sound_.packet();
  while (!ended_ && av_audio_fifo_size(fifo) < wanted) {
    const int received = avcodec_receive_frame(decoder, frame);
    if (received == 0) {
      // inFormat_ starts at -1, which no decoded frame has, so the first frame with samples sets
      // up the resampler.
      const bool sameForm = frame->format == inFormat_ && frame->sample_rate == inRate_ &&
                            av_channel_layout_compare(&frame->ch_layout, &inLayout_) == 0;
      const bool ok = frame->nb_samples <= 0 || ((sameForm || setUpResampler(*frame, fifo)) && deliver(frame, fifo));
      av_frame_unref(frame);
      if (!ok) return;
      continue;
    }
    // A frame that does not decode is skipped, as players do (the decoder
    // then wants the next packet); the length check at the end tells a
    // file that has lost much.
    if (received == AVERROR_EOF || inputDone_) {
      // Once the input is done, any failure to get a frame ends the sound: there is no packet left
      // to feed, and going on would loop forever.
      finishReading(fifo);
      return;
    }
    const int read = av_read_frame(sound_.format(), packet);
    if (read < 0) {
      // Only remembered here: the frames the decoder still holds come out first, then
      // finishReading() reports it.
      if (read != AVERROR_EOF) readError_ = read;
      inputDone_ = true;
      // A null packet switches the decoder to draining.
      avcodec_send_packet(decoder, nullptr);
      continue;
    }
    // A packet the decoder refuses is skipped like a frame that fails.
    if (packet->stream_index == sound_.stream()->index) avcodec_send_packet(decoder, packet);
    av_packet_unref(packet);
  }
}

}  // namespace platform::ffmpeg
