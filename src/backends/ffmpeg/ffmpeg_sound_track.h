#pragma once
// Internal to the FFmpeg backend: the audio stream of a video being written,
// encoded from a sound file in step with the pictures.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
}

#include <cstdint>
#include <string>

#include "backends/ffmpeg/ffmpeg_sound_reader.h"
#include "platform/video_encoder.h"

namespace platform::ffmpeg {

class SoundTrack {
 public:
  SoundTrack() = default;
  ~SoundTrack();
  SoundTrack(const SoundTrack&) = delete;
  SoundTrack& operator=(const SoundTrack&) = delete;

  // Opens sound.path, sets up its encoder for format's container and adds
  // its stream to format, whose header is not written yet. false with the
  // reason the sound is left out; format then has no stream more, unless
  // memory ran out once it was added.
  bool open(AVFormatContext* format, const VideoSound& sound, std::string& reason);
  // The sound up to the end of the first pictures pictures at fps, in whole
  // frames of the codec. false with error only when the file cannot be
  // written; what goes wrong with the sound is a problem().
  bool writeUpTo(int64_t pictures, int fps, std::string& error);
  // The rest, up to the sound's length (that of the pictures when it was
  // given none), and the encoder drained.
  bool finish(int64_t pictures, int fps, std::string& error);
  // "" or "sound left out from 1.250 s: REASON" once the sound broke off.
  const std::string& problem() const { return problem_; }

 private:
  bool openEncoder(const AVCodec* codec, std::string& reason);
  // Sends count samples (at most a codec frame): the silence first still
  // due, then the sound, then silence where it has ended.
  bool sendSamples(int count, std::string& error);
  bool encode(const AVFrame* samples, std::string& error);
  // Puts count samples of silence at offset into the frame.
  void silence(int offset, int count);
  void stop(const std::string& reason, int64_t atSample);
  int64_t samplesFor(int64_t pictures, int fps) const;

  AVFormatContext* format_ = nullptr;
  AVStream* stream_ = nullptr;
  AVCodecContext* encoder_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVAudioFifo* decoded_ = nullptr;
  SoundReader reader_;
  int frameSamples_ = 0;
  int64_t silenceFirst_ = 0;  // samples of silence still due before the sound
  int64_t length_ = 0;        // samples in all; 0: as the pictures
  int64_t sent_ = 0;          // samples given to the encoder
  int64_t firstPts_ = 0;      // the first sample's timestamp
  bool stopped_ = false;      // the encoder failed: nothing more is sent
  std::string problem_;
};

}  // namespace platform::ffmpeg
