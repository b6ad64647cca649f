/*
 * Finds the first audio stream of a file, opens a single-threaded decoder for it, and tells how
 * long the container says the sound lasts. open() goes from the kind of file to the container, the
 * stream and the decoder, and each stage that fails gives its own reason. What a failed open()
 * allocated stays in the members for the destructor. declaredSeconds() needs an open() that
 * succeeded.
 */
#include "backends/ffmpeg/ffmpeg_sound_stream.h"

#include <cstring>

#include "backends/ffmpeg/ffmpeg_error_text.h"
#include "backends/ffmpeg/wav_declared_length.h"
#include "platform/file_kind.h"

namespace platform::ffmpeg {

SoundStream::~SoundStream() {
  // stream_ is not freed here, as it belongs to the format context.
  av_frame_free(&frame_);
  av_packet_free(&packet_);
  avcodec_free_context(&decoder_);
}

bool SoundStream::open(const std::string& path, std::string& error) {
  FileKind kind = FileKind::NONE;
  const int opened = input_.open(path, kind);
  // The kind is looked at before the result of opening, so that a missing or non-regular file gets
  // a plain reason instead of FFmpeg's error text.
  if (isNonRegularFile(kind)) {
    error = notRegularFileReason(kind);
    return false;
  }
  if (kind == FileKind::NONE) {
    error = "no such file";
    return false;
  }
  if (opened < 0) {
    // Without a descriptor the file itself could not be opened; with one, its content was not
    // recognised.
    error = input_.descriptor() < 0 ? "cannot be read (" + errorText(opened) + ")"
                                    : "not a sound file (" + errorText(opened) + ")";
    return false;
  }
  AVFormatContext* format = input_.format();
  if (avformat_find_stream_info(format, nullptr) < 0) {
    error = "damaged: the streams cannot be read";
    return false;
  }
  for (unsigned i = 0; i < format->nb_streams && !stream_; ++i)
    if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) stream_ = format->streams[i];
  if (!stream_) {
    error = "no sound";
    return false;
  }
  // Lets the demuxer pass over the other streams, such as pictures or cover art, instead of
  // handing out their packets.
  for (unsigned i = 0; i < format->nb_streams; ++i)
    if (format->streams[i] != stream_) format->streams[i]->discard = AVDISCARD_ALL;
  const AVCodecParameters& stored = *stream_->codecpar;
  // What a probe took for sound in garbage has no rate or channels.
  if (stored.sample_rate <= 0 || stored.ch_layout.nb_channels <= 0) {
    error = "not a sound file (it gives no rate or channels)";
    return false;
  }
  const AVCodec* codec = avcodec_find_decoder(stored.codec_id);
  if (!codec) {
    error = "no decoder for this sound";
    return false;
  }
  decoder_ = avcodec_alloc_context3(codec);
  packet_ = av_packet_alloc();
  frame_ = av_frame_alloc();
  if (!decoder_ || !packet_ || !frame_) {
    error = "out of memory";
    return false;
  }
  if (avcodec_parameters_to_context(decoder_, &stored) < 0) {
    error = "damaged: the decoder cannot be set up";
    return false;
  }
  // Tells the decoder the unit of the packets' timestamps; like the thread count, it is set before
  // avcodec_open2.
  decoder_->pkt_timebase = stream_->time_base;
  decoder_->thread_count = 1;
  if (avcodec_open2(decoder_, codec, nullptr) < 0) {
    error = "damaged: the decoder cannot be opened";
    return false;
  }
  return true;
}

double SoundStream::declaredSeconds() const {
  const AVFormatContext* format = input_.format();
  if (std::strcmp(format->iformat->name, "wav") == 0) return wavDeclaredSeconds(input_.descriptor());
  // Has to come before the durations below, because FFmpeg writes its bit rate estimate into those
  // same fields.
  if (format->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE) return 0;
  // The stream's own length goes before the container's, which may cover longer streams. A
  // duration of 441000 in units of 1/44100 gives 10 seconds.
  if (stream_->duration != AV_NOPTS_VALUE && stream_->duration > 0)
    return static_cast<double>(stream_->duration) * av_q2d(stream_->time_base);
  if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
    return static_cast<double>(format->duration) / AV_TIME_BASE;
  return 0;
}

}  // namespace platform::ffmpeg
