/*
 * Encodes RGB pictures, with an optional sound, into a file or an open descriptor. setSound has to
 * come before open or openStream, since these read the sound while building a fresh State.
 * writeFrame then takes the pictures in showing order, and finish drains the encoder and writes
 * the trailer.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/video_encoder.h"

namespace platform::ffmpeg {

// The VideoEncoder on libavformat, libavcodec and libswscale; the sound
// through libswresample (SoundTrack).
class FfmpegVideoWriter : public VideoEncoder {
 public:
  FfmpegVideoWriter();
  ~FfmpegVideoWriter() override;
  FfmpegVideoWriter(const FfmpegVideoWriter&) = delete;
  FfmpegVideoWriter& operator=(const FfmpegVideoWriter&) = delete;

  bool open(const std::string& outputPath, const std::string& formatName, int width, int height, int fps,
            std::string& error) override;
  bool openStream(int descriptor, const std::string& formatName, int width, int height, int fps,
                  std::string& error) override;
  bool writeFrame(const uint8_t* rgb, std::string& error) override;
  bool finish(std::string& error) override;
  std::string codecName() const override;
  void setSound(const VideoSound& sound) override;
  std::string soundProblem() const override;

 private:
  struct State;
  std::unique_ptr<State> state_;
  // Kept outside State, because each open replaces State.
  VideoSound sound_;
};

}  // namespace platform::ffmpeg
