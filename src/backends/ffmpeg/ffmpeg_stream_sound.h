#pragma once
// Internal to the FFmpeg backend: the AAC track of a live stream, encoded
// from 16-bit samples as they come and kept in step with the pictures by
// the times the samples carry.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
}

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::ffmpeg {

// Sound closer than this to where the previous block ended is taken as
// following it; past it the track jumps to the given time (a gap: the sound
// went missing) or drops what overlaps (the sound came twice).
constexpr int64_t STREAM_SOUND_SLACK_US = 50000;
// AAC's bit rate for each channel.
constexpr int64_t STREAM_SOUND_BITS_PER_CHANNEL = 96000;

class StreamSound {
 public:
  StreamSound() = default;
  ~StreamSound();
  StreamSound(const StreamSound&) = delete;
  StreamSound& operator=(const StreamSound&) = delete;

  // Adds the track for rate Hz of channels interleaved 16-bit samples (more
  // than two are mixed to stereo) to format, whose header is not written.
  bool open(AVFormatContext* format, int rate, int channels, std::string& error);
  // frames sample frames starting ptsUs after the stream's start; every
  // whole codec frame is encoded and written. 0, or FFmpeg's error code.
  int write(const int16_t* samples, size_t frames, int64_t ptsUs);
  // The last, short frame and the encoder drained.
  int finish();

 private:
  int encodeWhole(bool all);
  int encode(const AVFrame* samples);
  // What is waiting is sent as one frame filled out with silence, so that
  // the next sound can start at a time of its own.
  int flushPartial();

  AVFormatContext* format_ = nullptr;
  AVStream* stream_ = nullptr;
  AVCodecContext* encoder_ = nullptr;
  SwrContext* converter_ = nullptr;
  AVAudioFifo* waiting_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  uint8_t** converted_ = nullptr;  // the converter's output, planes of convertedFrames_
  int convertedFrames_ = 0;
  int inputRate_ = 0;
  int inputChannels_ = 0;
  bool started_ = false;
  int64_t nextInputUs_ = 0;  // where the sound given so far ends
  int64_t nextPts_ = 0;      // the first waiting sample's time, in samples of the codec
};

}  // namespace platform::ffmpeg
