#pragma once
// Internal to the FFmpeg backend: an animated WebP, decoded by libwebp's own
// animation decoder (libwebpdemux), since FFmpeg 5's WebP decoder takes still
// pictures only.
#include <webp/demux.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::ffmpeg {

// Whether the open file is a WebP whose extended header says it is animated
// (RIFF, WEBP, then a VP8X chunk whose flags have the animation bit).
bool isAnimatedWebp(int descriptor);

// A frame shown this long or shorter counts as this long, as browsers show
// it (WebP leaves short times to the program that shows them).
constexpr int WEBP_SHORTEST_SHOWN_MS = 10;
constexpr int WEBP_SHORT_FRAME_SHOWN_MS = 100;

class WebpAnimation {
 public:
  // Reads the open file whole and parses its frames, decoding nothing yet.
  // False with the reason for the user when it is no whole animated WebP.
  bool open(int descriptor, std::string& reason);
  int width() const { return width_; }
  int height() const { return height_; }
  // How long each frame shows, in milliseconds.
  const std::vector<int>& durations() const { return durations_; }
  // Sets the decoder up, which holds two canvases of the full size: check
  // the size first. False when it cannot.
  bool startDecoding();
  // Decodes the next frame onto the canvas and gives the whole canvas, RGBA
  // not premultiplied, width()*4 bytes a row, valid until the next call;
  // nullptr when that frame does not decode or none is left.
  const uint8_t* next();

 private:
  struct DecoderDelete {
    void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
  };
  std::vector<uint8_t> bytes_;  // read by the decoder for as long as it lives
  std::unique_ptr<WebPAnimDecoder, DecoderDelete> decoder_;
  std::vector<int> durations_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace platform::ffmpeg
