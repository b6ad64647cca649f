#include "platform/ffmpeg/ffmpeg_clip_backend.h"
#include "platform/ffmpeg/ffmpeg_clip_preparer.h"
#include "platform/ffmpeg/ffmpeg_video_writer.h"
#include "platform/video_encoder.h"
#include "tool_environment.h"

namespace {

class ToolEncoder : public platform::VideoEncoder {
 public:
  bool open(const std::string& outputPath, const std::string& formatName, int width, int height, int fps,
            std::string& error) override {
    return writer_.open(outputPath, formatName, width, height, fps, error);
  }
  bool writeFrame(const uint8_t* rgb, std::string& error) override { return writer_.writeFrame(rgb, error); }
  bool finish(std::string& error) override { return writer_.finish(error); }
  std::string codecName() const override { return writer_.codecName(); }

 private:
  platform::FfmpegVideoWriter writer_;
};

class ToolEncoders : public platform::VideoEncoderBackend {
 public:
  std::unique_ptr<platform::VideoEncoder> createEncoder() override { return std::make_unique<ToolEncoder>(); }
};

}  // namespace

platform::ClipBackend& toolClipBackend() { return *platform::ffmpegClipBackend(); }

platform::ClipPreparer& toolClipPreparer() { return *platform::ffmpeg::ffmpegClipPreparer(); }

platform::VideoEncoderBackend& toolVideoEncoderBackend() {
  static ToolEncoders encoders;
  return encoders;
}
