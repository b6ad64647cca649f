#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/sound_file_writer.h"

namespace platform::ffmpeg {

// Sound is kept as 24-bit FLAC: float samples from a 16- or 24-bit device
// (and SDL's conversions of them) lie on its grid, so they come back from
// the file exactly; anything finer is rounded to the nearest 1/2^23.
constexpr int SOUND_FILE_BITS = 24;
// The sound between two flushes of the file; with the encoder's frame
// (about a tenth of a second) it is the most a crash can lose.
constexpr double SOUND_FILE_FLUSH_SECONDS = 0.5;
constexpr int MIN_SOUND_FILE_RATE = 8000;
constexpr int MAX_SOUND_FILE_RATE = 192000;

// The SoundFileWriter on libavformat and libavcodec: FLAC in a .flac file,
// created exclusively and written through an AVIOContext of its own on that
// descriptor. What reached the file is tracked packet by packet, so that a
// failed write cuts the file back to its last whole packet; the file's
// length in its header is only written by close, and a file without it
// reads to its end.
class FfmpegSoundFileWriter final : public SoundFileWriter {
 public:
  FfmpegSoundFileWriter();
  ~FfmpegSoundFileWriter() override;
  FfmpegSoundFileWriter(const FfmpegSoundFileWriter&) = delete;
  FfmpegSoundFileWriter& operator=(const FfmpegSoundFileWriter&) = delete;

  bool open(const std::string& path, int sampleRate, int channels, std::string& error) override;
  bool write(const float* samples, size_t frames, std::string& error) override;
  bool close(std::string& error) override;
  int64_t framesInFile() const override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Install as Services::soundFileWriters = ffmpegSoundFileWriterBackend();
// the object lives for the whole program.
SoundFileWriterBackend* ffmpegSoundFileWriterBackend();

}  // namespace platform::ffmpeg
