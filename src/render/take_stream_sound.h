#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>


namespace platform {
class AudioFileDecoder;
class AudioFileReader;
}  // namespace platform

// A take's recorded sound on the time of its render: frame 0 is heard with
// the take's first tick, the render's first picture. Before the recording
// began and after it ended (or broke off) it is silence, so a stream's sound
// track runs as long as its pictures.
class TakeStreamSound {
 public:
  static constexpr int SAMPLE_RATE = 48000;
  static constexpr int CHANNELS = 2;

  // The sound file at path through files, placed by offsetUs (as
  // platform::VideoSound's: a positive one skips that much of the sound's
  // start, a negative one puts that much silence first; a take's is
  // takeSoundOffsetUs); nullptr with error set when it cannot be read.
  static std::unique_ptr<TakeStreamSound> open(const std::string& path, int64_t offsetUs,
                                               platform::AudioFileDecoder& files, std::string& error);
  // reader: at SAMPLE_RATE and CHANNELS, standing at its frame 0.
  TakeStreamSound(std::unique_ptr<platform::AudioFileReader> reader, int64_t offsetUs);
  virtual ~TakeStreamSound();
  TakeStreamSound(const TakeStreamSound&) = delete;
  TakeStreamSound& operator=(const TakeStreamSound&) = delete;

  // The next frames frames, 16-bit interleaved.
  void read(int16_t* out, size_t frames);
  // Why the sound broke off before its end ("" while it is whole).
  const std::string& problem() const { return problem_; }

 private:
  std::unique_ptr<platform::AudioFileReader> reader_;
  uint64_t silenceFirst_ = 0;  // frames still to give before the recording
  bool ended_ = false;
  std::string problem_;
  std::vector<float> block_;
};
