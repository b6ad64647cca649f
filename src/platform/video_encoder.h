#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// Encodes pictures of 8-bit RGB into a video file. The container comes from
// the extension of the name given (.mkv, .avi, .nut, .mov, .mp4, ...); the
// codec is lossless FFV1 whenever that container can hold it, else the
// container's default video codec. For FFV1 the pictures stay RGB, so the
// file decodes to the very bytes written; a lossy codec gets 4:2:0 YUV where
// it takes it (what every player shows), else its format nearest RGB.
// No scaling, no dithering.
class VideoEncoder {
 public:
  virtual ~VideoEncoder() = default;
  // Creates (or truncates) outputPath; formatName's extension picks the
  // container. false and error set when the container, the codec or the file
  // cannot be had.
  virtual bool open(const std::string& outputPath, const std::string& formatName, int width, int height, int fps,
                    std::string& error) = 0;
  // As open, but into an open descriptor (a pipe, a device, standard output)
  // that is written in order, never sought in, and not closed. The container
  // is formatName's when it can be written so, else Matroska (also for a
  // name such as "-" or "/dev/null" that names none).
  virtual bool openStream(int descriptor, const std::string& formatName, int width, int height, int fps,
                          std::string& error) = 0;
  // One picture: width x height pixels of 3 bytes (red, green, blue), top row
  // first, rows back to back. Shown for 1/fps s.
  virtual bool writeFrame(const uint8_t* rgb, std::string& error) = 0;
  // Drains the encoder, writes the trailer and closes the file. false when
  // any of it failed (a full disk, say): the file is then incomplete.
  virtual bool finish(std::string& error) = 0;
  // The codec's short name ("ffv1", "h264", ...) once open, else "".
  virtual std::string codecName() const = 0;
};

// Where encoders come from: FFmpeg in the program and the tool.
class VideoEncoderBackend {
 public:
  virtual ~VideoEncoderBackend() = default;
  virtual std::unique_ptr<VideoEncoder> createEncoder() = 0;
};

}  // namespace platform
