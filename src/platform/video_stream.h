#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// The clip layer: the first video stream of a clip file and a decoder that
// hands out frame n as a packed bitmap (40-byte BitmapInfoHeader, a colour
// table for palette frames, then the pixel rows padded to 4 bytes). Backed
// by FFmpeg (backends/ffmpeg) or by in-memory clips for tests
// (tests/support).
//
// Output format: an uncompressed RGB stream comes as stored, with its own bit
// count and a negative height when stored top row first; every other stream
// comes as 24-bit BGR, bottom row first, at the stream's own size.
// Frame n is the n-th picture of the stream in display order.

// The stream header fields the player relies on.
struct StreamInfo {
  uint32_t dwScale = 0;
  uint32_t dwRate = 0;   // frames per second = dwRate / dwScale
  uint32_t dwLength = 0; // number of frames
  // Pictures coded from others (H.264, HEVC, VP9, MPEG-4 and the like): an
  // open and a seek cost more than with pictures coded alone (MJPEG,
  // uncompressed), so a prepared copy gives a faster key.
  bool interFrame = false;
};

class FrameDecoder {
 public:
  virtual ~FrameDecoder() = default;
  // Frame n as a packed bitmap, or nullptr (n beyond the stream's end, a
  // picture that cannot be decoded). The memory stays valid until the next
  // call on this decoder or its destruction. *byteCount (when given)
  // receives the size of the whole packed bitmap, header included.
  // The same n again returns the same memory without decoding; n a little
  // ahead decodes forward; only a jump back or far ahead seeks.
  virtual const uint8_t* getFrame(uint32_t n, size_t* byteCount) = 0;
};

class VideoStream {
 public:
  virtual ~VideoStream() = default;
  // 1 when the header was read, 0 otherwise.
  virtual int info(StreamInfo& out) const = 0;
  // A decoder with the stream's default output format, or nullptr.
  virtual std::unique_ptr<FrameDecoder> openFrameDecoder() = 0;
  // For a prepared copy: the full path of the video or picture it was made
  // from, as the copy records it; empty for any other file.
  virtual std::string sourcePath() const { return {}; }
};

class ClipBackend {
 public:
  virtual ~ClipBackend() = default;
  // The first video stream of the file, or nullptr when it cannot be opened
  // (missing, not a video, truncated or damaged headers, or a picture wider
  // or higher than 4096 pixels). Shows nothing.
  virtual std::unique_ptr<VideoStream> openStream(const std::string& path) = 0;
};

}  // namespace platform
