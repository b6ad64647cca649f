#pragma once
// Internal to the FFmpeg backend: the sound of a file, decoded and resampled
// as it is asked for, a slice at a time, never held whole.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
}

#include <cstdint>
#include <string>
#include <vector>

#include "backends/ffmpeg/ffmpeg_sound_stream.h"

struct SwrContext;

namespace platform::ffmpeg {

class SoundReader {
 public:
  SoundReader() = default;
  ~SoundReader();
  SoundReader(const SoundReader&) = delete;
  SoundReader& operator=(const SoundReader&) = delete;

  // Opens the first audio stream of path and its decoder (SoundStream).
  // false with the reason.
  bool open(const std::string& path, std::string& error);
  // The stream as stored, once open.
  const AVCodecParameters& stored() const { return *sound_.stream()->codecpar; }
  // The form the samples come out in, once after open; the first skip
  // samples of the sound in that form are dropped.
  bool setOutput(int rate, const AVChannelLayout& layout, AVSampleFormat format, int64_t skip, std::string& error);

  // Decodes on until fifo holds at least wanted samples or the sound ends.
  void fill(AVAudioFifo* fifo, int wanted);
  // All of the sound was read, or it broke off.
  bool ended() const { return ended_; }
  // Why it broke off ("damaged: ..."), or "".
  const std::string& damage() const { return damage_; }

 private:
  // Takes one decoded frame (nullptr: what the resampler still holds) into
  // fifo; false when the sound cannot go on.
  bool deliver(const AVFrame* frame, AVAudioFifo* fifo);
  bool convert(const uint8_t** in, int count, AVAudioFifo* fifo);
  bool setUpResampler(const AVFrame& frame, AVAudioFifo* fifo);
  // The end of the file: the decoder and resampler drained, the length
  // checked against what the container declares.
  void finishReading(AVAudioFifo* fifo);
  void breakOff(std::string reason);
  double heardSeconds() const;

  SoundStream sound_;
  SwrContext* resampler_ = nullptr;
  // The input form the resampler was set up for; a decoder may change it
  // between frames (a stream spliced from parts).
  AVChannelLayout inLayout_{};
  int inFormat_ = -1;
  int inRate_ = 0;
  AVChannelLayout outLayout_{};
  AVSampleFormat outFormat_ = AV_SAMPLE_FMT_NONE;
  int outRate_ = 0;
  std::vector<uint8_t> block_;
  int64_t skip_ = 0;   // still to drop
  int64_t made_ = 0;   // samples out of the resampler, dropped ones too
  bool inputDone_ = false;
  bool ended_ = false;
  int readError_ = 0;
  std::string damage_;
};

}  // namespace platform::ffmpeg
