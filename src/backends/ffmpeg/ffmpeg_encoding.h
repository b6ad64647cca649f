#pragma once
// Internal to the FFmpeg backend: what the encoders of sound and pictures
// written into a container share.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace platform::ffmpeg {

// A sound's own rate where the codec takes it, else the nearest above (the
// nearest below when there is none).
inline int codecRateFor(const AVCodec* codec, int rate) {
  if (!codec->supported_samplerates) return rate;
  int above = 0, below = 0;
  for (const int* r = codec->supported_samplerates; *r; ++r) {
    if (*r == rate) return rate;
    if (*r > rate && (!above || *r < above)) above = *r;
    if (*r < rate && *r > below) below = *r;
  }
  return above ? above : below;
}

// Sends frame (nullptr drains) to encoder and writes every packet that
// comes out into stream of format, interleaved. 0, or FFmpeg's error code.
inline int encodeInto(AVCodecContext* encoder, const AVFrame* frame, AVPacket* packet, AVStream* stream,
                      AVFormatContext* format) {
  int result = avcodec_send_frame(encoder, frame);
  if (result < 0 && !(frame == nullptr && result == AVERROR_EOF)) return result;
  for (;;) {
    result = avcodec_receive_packet(encoder, packet);
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return 0;
    if (result < 0) return result;
    av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
    packet->stream_index = stream->index;
    if ((result = av_interleaved_write_frame(format, packet)) < 0) return result;
  }
}

}  // namespace platform::ffmpeg
