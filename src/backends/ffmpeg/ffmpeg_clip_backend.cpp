/*
 * Turns a path into a demuxer and wraps it in a stream, which answers queries from that demuxer
 * and hands the same one to every frame decoder it opens.
 */
#include "backends/ffmpeg/ffmpeg_clip_backend.h"

extern "C" {
#include <libavutil/log.h>
}

#include "backends/ffmpeg/ffmpeg_demuxer.h"
#include "backends/ffmpeg/ffmpeg_frame_decoder.h"

namespace platform::ffmpeg {
namespace {

class FfmpegStream : public VideoStream {
 public:
  explicit FfmpegStream(std::shared_ptr<Demuxer> demuxer) : demuxer_(std::move(demuxer)) {}
  int info(StreamInfo& out) const override {
    out = demuxer_->info;
    return 1;
  }
  std::unique_ptr<FrameDecoder> openFrameDecoder() override { return ffmpeg::openFrameDecoder(demuxer_); }
  std::string sourcePath() const override { return demuxer_->sourcePath; }

 private:
  // Shared ownership keeps info() and sourcePath() valid for as long as the stream lives.
  std::shared_ptr<Demuxer> demuxer_;
};

class FfmpegClipBackend : public ClipBackend {
 public:
  // The log level is process-wide, so other FFmpeg users fall silent too.
  FfmpegClipBackend() { av_log_set_level(AV_LOG_QUIET); }
  std::unique_ptr<VideoStream> openStream(const std::string& path) override {
    auto demuxer = openDemuxer(path);
    if (!demuxer) return nullptr;
    return std::make_unique<FfmpegStream>(std::move(demuxer));
  }
};

}  // namespace

ClipBackend* ffmpegClipBackend() {
  // Constructed on the first call, so the log level stays unchanged until then.
  static FfmpegClipBackend backend;
  return &backend;
}

}  // namespace platform::ffmpeg
