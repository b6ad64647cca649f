/*
 * Opens a video with libavformat, counts its picture packets, decodes its sound and measures where
 * a tone lies in one channel. readBack makes a single pass over the packets: pictures are counted
 * without being decoded, and sound packets go to decodeInto, which appends to the ReadBack it is
 * given. findTone then takes one channel and the rate, and its times count from the first decoded
 * sample, not from the start of the file.
 */
#pragma once
// Videos read back with libavformat: the pictures counted, the first sound
// decoded, and where a tone lies in it.
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace video_read_back {

// A file as libavformat reads it: the pictures counted, the first sound
// decoded to interleaved floats.
struct ReadBack {
  // Stays false, with the other defaults, when the file cannot be opened or its streams not read.
  bool opened = false;
  int pictures = 0;
  double picturesStartS = 0;
  bool hasSound = false;
  AVCodecID soundCodec = AV_CODEC_ID_NONE;
  int rate = 0;
  int channels = 0;
  double soundStartS = 0;  // of its first decoded frame
  std::vector<float> samples;

  // Needs a file with sound. The samples of the channels lie together, so 96000 floats in 2
  // channels at 48000 Hz last 1 s.
  double soundEndS() const { return soundStartS + static_cast<double>(samples.size()) / channels / rate; }
  // Channel c's samples.
  std::vector<float> channel(int c) const {
    std::vector<float> one;
    // Channel 1 of 2 takes samples 1, 3, 5 and so on.
    for (size_t i = static_cast<size_t>(c); i < samples.size(); i += static_cast<size_t>(channels)) one.push_back(samples[i]);
    return one;
  }
};

// A null packet tells the decoder that the input has ended, and the frames it still holds come
// out.
inline void decodeInto(AVCodecContext* decoder, SwrContext* resampler, const AVPacket* packet, const AVStream* stream,
                ReadBack& r) {
  if (avcodec_send_packet(decoder, packet) < 0) return;
  AVFrame* frame = av_frame_alloc();
  while (avcodec_receive_frame(decoder, frame) == 0) {
    if (r.samples.empty()) r.soundStartS = static_cast<double>(frame->best_effort_timestamp) * av_q2d(stream->time_base);
    const size_t before = r.samples.size();
    r.samples.resize(before + static_cast<size_t>(frame->nb_samples) * static_cast<size_t>(r.channels));
    // Taken after the resize, which may have moved the storage.
    auto* out = reinterpret_cast<uint8_t*>(r.samples.data() + before);
    const int made = swr_convert(resampler, &out, frame->nb_samples, const_cast<const uint8_t**>(frame->extended_data),
                                 frame->nb_samples);
    // Cut back to what was converted; a negative result, an error, adds nothing.
    r.samples.resize(before + static_cast<size_t>(std::max(made, 0)) * static_cast<size_t>(r.channels));
    av_frame_unref(frame);
  }
  av_frame_free(&frame);
}

inline ReadBack readBack(const std::string& path) {
  ReadBack r;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return r;
  r.opened = avformat_find_stream_info(format, nullptr) >= 0;
  const AVStream* video = nullptr;
  const AVStream* sound = nullptr;
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVStream* s = format->streams[i];
    if (s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !video) video = s;
    if (s->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
      EXPECT_EQ(sound, nullptr) << "one sound only";
      sound = s;
    }
  }
  AVCodecContext* decoder = nullptr;
  SwrContext* resampler = nullptr;
  if (sound) {
    r.hasSound = true;
    r.soundCodec = sound->codecpar->codec_id;
    r.rate = sound->codecpar->sample_rate;
    r.channels = sound->codecpar->ch_layout.nb_channels;
    decoder = avcodec_alloc_context3(avcodec_find_decoder(r.soundCodec));
    avcodec_parameters_to_context(decoder, sound->codecpar);
    // The decoder needs the packets' time unit to correct timestamps when it drops samples at the
    // start.
    decoder->pkt_timebase = sound->time_base;
    EXPECT_EQ(avcodec_open2(decoder, decoder->codec, nullptr), 0);
    // Layout and rate are the same on both sides, so the sample format alone changes.
    swr_alloc_set_opts2(&resampler, &decoder->ch_layout, AV_SAMPLE_FMT_FLT, r.rate, &decoder->ch_layout,
                        decoder->sample_fmt, r.rate, 0, nullptr);
    EXPECT_EQ(swr_init(resampler), 0);
  }
  bool first = true;
  AVPacket* packet = av_packet_alloc();
  while (av_read_frame(format, packet) >= 0) {
    if (video && packet->stream_index == video->index) {
      const double s = static_cast<double>(packet->pts) * av_q2d(video->time_base);
      // Packets come in decoding order, so with reordered frames the first one need not have the
      // earliest time.
      r.picturesStartS = first ? s : std::min(r.picturesStartS, s);
      first = false;
      ++r.pictures;
    } else if (sound && packet->stream_index == sound->index) {
      decodeInto(decoder, resampler, packet, sound, r);
    }
    av_packet_unref(packet);
  }
  if (decoder) decodeInto(decoder, resampler, nullptr, sound, r);
  av_packet_free(&packet);
  swr_free(&resampler);
  avcodec_free_context(&decoder);
  avformat_close_input(&format);
  return r;
}

// Where a tone lies in one channel: the first and last sample above a fifth
// of its amplitude, and its level (from the mean power) between.
struct Tone {
  double startS = -1, endS = -1, level = 0;
};
inline Tone findTone(const std::vector<float>& s, int rate) {
  Tone t;
  const auto loud = [](float v) { return std::fabs(v) > 0.1f; };
  const auto first = std::find_if(s.begin(), s.end(), loud);
  // Without a loud sample the times stay -1 and the level 0.
  if (first == s.end()) return t;
  const auto last = std::find_if(s.rbegin(), s.rend(), loud);
  t.startS = static_cast<double>(first - s.begin()) / rate;
  // This is one past the last loud sample: loud from 100 to 199 gives 200 / rate, a length of 100
  // samples.
  t.endS = static_cast<double>(s.rend() - last) / rate;
  double power = 0;
  for (auto i = first; i != last.base(); ++i) power += static_cast<double>(*i) * *i;
  // A sine's mean power is half its amplitude squared, so a mean of 0.125 gives a level of 0.5.
  t.level = std::sqrt(2.0 * power / static_cast<double>(last.base() - first));
  return t;
}

}  // namespace video_read_back
