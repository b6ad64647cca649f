#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/atomic_output_file.h"

namespace platform {
class VideoEncoder;
struct VideoSound;
}

// The --video output: every picture widened to 8 bits per channel and handed
// to an encoder of the backend in force (platform::videoEncoderBackend). The
// destination is replaced at finish; a device or a pipe is written into, as
// a stream, and "-" is standard output.
class VideoPictureWriter {
 public:
  VideoPictureWriter();
  virtual ~VideoPictureWriter();

  // sound: what goes beside the pictures; a path of "" for none.
  bool open(const std::string& path, int fps, const platform::VideoSound& sound, std::string& error);
  // pixels: 320x240 values, top row first, in the format of greenMask.
  bool write(const uint16_t* pixels, uint32_t greenMask, std::string& error);
  bool finish(std::string& error);
  // The codec chosen by open ("ffv1", "h264", ...).
  std::string codecName() const;
  // "" while the sound goes in whole; else what to tell (the encoder's).
  std::string soundProblem() const;

 private:
  AtomicOutputFile file_;
  std::unique_ptr<platform::VideoEncoder> encoder_;
  std::vector<uint8_t> rgb_;
};
