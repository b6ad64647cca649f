/*
 * Hands out one factory object, built on the first call and shared afterwards, whose createEncoder
 * gives the caller a new, unopened FfmpegVideoWriter to own.
 */
#include "backends/ffmpeg/ffmpeg_video_encoder_backend.h"

#include "backends/ffmpeg/ffmpeg_video_writer.h"

namespace platform::ffmpeg {
namespace {

class FfmpegVideoEncoderBackend : public VideoEncoderBackend {
 public:
  std::unique_ptr<VideoEncoder> createEncoder() override { return std::make_unique<FfmpegVideoWriter>(); }
};

}  // namespace

VideoEncoderBackend* ffmpegVideoEncoderBackend() {
  static FfmpegVideoEncoderBackend backend;
  return &backend;
}

}  // namespace platform::ffmpeg
