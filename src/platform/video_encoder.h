#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// A sound to carry beside the pictures of a video.
struct VideoSound {
  std::string path;  // any sound file the backend reads; "" for none
  // Where the first picture falls in the sound: a positive offset skips that
  // much of its start, a negative one puts that much silence first.
  int64_t offsetUs = 0;
  // How long the pictures will last: the sound is cut there or filled out
  // with silence to it. 0: as long as the pictures written by finish.
  int64_t lengthUs = 0;
};

// Encodes pictures of 8-bit RGB into a video file. The container comes from
// the extension of the name given (.mkv, .avi, .nut, .mov, .mp4, ...); the
// codec is lossless FFV1 whenever that container can hold it, else the
// container's default video codec. For FFV1 the pictures stay RGB, so the
// file decodes to the very bytes written; a lossy codec gets 4:2:0 YUV where
// it takes it (what every player shows), else its format nearest RGB.
// No scaling, no dithering.
//
// With a sound named (setSound), the file also gets one audio stream that
// starts with the first picture and ends within one picture of the last:
// FLAC in Matroska and plain PCM in AVI and NUT (the sound as recorded),
// AAC in the MP4 family, Opus in WebM, else the container's own sound
// codec. The sound's rate is kept where the codec takes it, and its
// channels up to stereo (more are mixed down). The sound never fails the
// pictures: one that cannot be read, or encoded in the container, is left
// out, one that breaks off is filled out with silence, and soundProblem()
// says so.
class VideoEncoder {
 public:
  virtual ~VideoEncoder() = default;
  // The sound of the next open or openStream; a path of "" for none, which
  // is also where every encoder starts.
  virtual void setSound(const VideoSound& sound) = 0;
  // "" while the sound named goes in whole (or none was named); else what
  // a caller can show: "sound left out: REASON" when the video has no
  // sound, "sound left out from 1.250 s: REASON" when it is silent from
  // there. Set by open or openStream, and by writeFrame or finish.
  virtual std::string soundProblem() const = 0;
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
