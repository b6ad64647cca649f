/*
 * Adapts FfmpegVideoWriter to the VideoEncoder interface. One shared factory hands out encoders,
 * each with a writer of its own, so two encodes share no state here. Frames, results and error
 * texts pass straight through to and from that writer.
 */
#include "platform/ffmpeg/ffmpeg_encoder_backend.h"

#include <memory>

#include "platform/ffmpeg/ffmpeg_video_writer.h"

namespace platform {
namespace {

class FfmpegEncoder : public VideoEncoder {
 public:
  bool open(const std::string& outputPath, const std::string& formatName, int width, int height, int fps,
            std::string& error) override {
    return writer_.open(outputPath, formatName, width, height, fps, error);
  }
  bool writeFrame(const uint8_t* rgb, std::string& error) override { return writer_.writeFrame(rgb, error); }
  bool finish(std::string& error) override { return writer_.finish(error); }
  std::string codecName() const override { return writer_.codecName(); }

 private:
  FfmpegVideoWriter writer_;
};

class FfmpegEncoders : public VideoEncoderBackend {
 public:
  std::unique_ptr<VideoEncoder> createEncoder() override { return std::make_unique<FfmpegEncoder>(); }
};

}  // namespace

VideoEncoderBackend* ffmpegVideoEncoderBackend() {
  // Built on the first call, and C++ makes that initialisation thread-safe. The caller gets a
  // pointer it must not delete.
  static FfmpegEncoders encoders;
  return &encoders;
}

}  // namespace platform
