#pragma once
// Internal to the FFmpeg backends: the sound of a file, its first audio
// stream with the decoder open and a packet and a frame to decode with.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <string>

#include "backends/ffmpeg/ffmpeg_file_input.h"

namespace platform::ffmpeg {

class SoundStream {
 public:
  SoundStream() = default;
  ~SoundStream();
  SoundStream(const SoundStream&) = delete;
  SoundStream& operator=(const SoundStream&) = delete;

  // Opens path as clips are opened (a regular file, nothing opened from
  // inside it), its first audio stream and a decoder for it, on one thread.
  // false with the reason: "no such file", "not a regular file: ...",
  // "cannot be read (...)", "not a sound file (...)", "no sound", "no
  // decoder for this sound" or "damaged: ...".
  bool open(const std::string& path, std::string& error);
  const FileInput& input() const { return input_; }
  AVFormatContext* format() const { return input_.format(); }
  AVStream* stream() const { return stream_; }
  AVCodecContext* decoder() const { return decoder_; }
  AVPacket* packet() const { return packet_; }
  AVFrame* frame() const { return frame_; }
  // Seconds the container says the sound lasts, or 0 where it does not
  // know (a guess from the bit rate is no knowledge).
  double declaredSeconds() const;

 private:
  FileInput input_;
  AVStream* stream_ = nullptr;
  AVCodecContext* decoder_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* frame_ = nullptr;
};

}  // namespace platform::ffmpeg
