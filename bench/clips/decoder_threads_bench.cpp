// Which decoder threading is fastest for 320x240 clips: opening a clip and
// decoding its first picture (what a key press costs), and decoding on
// through the clip (what a playing layer costs), for each codec a clip may
// be in, with one thread, two, one per core, frame threads and slice
// threads. The decoder is set up as the clip backend sets up its own; only
// the threading changes.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "fixtures/avi_fixtures.h"

namespace {

constexpr int FRAMES = 60;

struct Threading {
  const char* name;
  int count;  // 0: one per core
  int type;
};

const Threading THREADINGS[] = {
    {"1", 1, FF_THREAD_FRAME | FF_THREAD_SLICE},
    {"2-frame", 2, FF_THREAD_FRAME},
    {"2-slice", 2, FF_THREAD_SLICE},
    {"auto-frame", 0, FF_THREAD_FRAME},
    {"auto-slice", 0, FF_THREAD_SLICE},
    {"auto-both", 0, FF_THREAD_FRAME | FF_THREAD_SLICE},
};

const char* const CODECS[] = {"mjpeg", "h264", "hevc", "vp9", "mpeg4"};

struct Clips {
  fixtures::FixtureDir dir;
  std::map<std::string, std::string> paths;
  Clips() {
    const std::string rate = "30";
    paths["mjpeg"] = dir.makeClip("mjpeg.avi", {.frames = FRAMES, .rate = rate,
                                                .encoder = "-c:v mjpeg -q:v 3 -pix_fmt yuvj420p"});
    paths["h264"] = dir.makeClip("h264.mp4", {.frames = FRAMES, .rate = rate,
                                              .encoder = "-c:v libx264 -pix_fmt yuv420p -g 30"});
    paths["hevc"] = dir.makeClip("hevc.mp4", {.frames = FRAMES, .rate = rate,
                                              .encoder = "-c:v libx265 -pix_fmt yuv420p -x265-params log-level=none"});
    paths["vp9"] = dir.makeClip("vp9.webm", {.frames = FRAMES, .rate = rate,
                                             .encoder = "-c:v libvpx-vp9 -pix_fmt yuv420p -deadline realtime"});
    paths["mpeg4"] = dir.makeClip("mpeg4.avi", {.frames = FRAMES, .rate = rate,
                                                .encoder = "-c:v mpeg4 -g 12 -bf 2 -q:v 3"});
  }
};

Clips& clips() {
  static Clips made;
  return made;
}

// One opened clip: container, decoder with the given threading, and the
// packet and picture buffers.
class OpenClip {
 public:
  OpenClip(const std::string& path, const Threading& threading) {
    if (avformat_open_input(&format_, path.c_str(), nullptr, nullptr) < 0) return;
    if (avformat_find_stream_info(format_, nullptr) < 0) return;
    stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream_ < 0) return;
    const AVCodecParameters* par = format_->streams[stream_]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (!codec) return;
    codec_ = avcodec_alloc_context3(codec);
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (!codec_ || !packet_ || !frame_ || avcodec_parameters_to_context(codec_, par) < 0) return;
    codec_->thread_count = threading.count;
    codec_->thread_type = threading.type;
    ok_ = avcodec_open2(codec_, codec, nullptr) >= 0;
  }
  ~OpenClip() {
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
  }
  OpenClip(const OpenClip&) = delete;
  OpenClip& operator=(const OpenClip&) = delete;

  bool ok() const { return ok_; }

  // The next picture, starting over at the end of the clip.
  bool nextPicture() {
    for (int tries = 0; tries < 4 * FRAMES; ++tries) {
      const int got = avcodec_receive_frame(codec_, frame_);
      if (got == 0) return true;
      if (got == AVERROR_EOF) {
        avcodec_flush_buffers(codec_);
        if (av_seek_frame(format_, stream_, 0, AVSEEK_FLAG_BACKWARD) < 0) return false;
        continue;
      }
      if (got != AVERROR(EAGAIN)) return false;
      const int read = av_read_frame(format_, packet_);
      if (read < 0) {
        avcodec_send_packet(codec_, nullptr);  // drain what is held back
        continue;
      }
      if (packet_->stream_index == stream_) avcodec_send_packet(codec_, packet_);
      av_packet_unref(packet_);
    }
    return false;
  }

 private:
  AVFormatContext* format_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* frame_ = nullptr;
  int stream_ = -1;
  bool ok_ = false;
};

void openAndFirstPicture(benchmark::State& state, const std::string& codec, const Threading& threading) {
  const std::string& path = clips().paths[codec];
  for (auto _ : state) {
    OpenClip clip(path, threading);
    if (!clip.ok() || !clip.nextPicture()) {
      state.SkipWithError("clip did not open");
      return;
    }
  }
}

void steadyDecoding(benchmark::State& state, const std::string& codec, const Threading& threading) {
  OpenClip clip(clips().paths[codec], threading);
  if (!clip.ok()) {
    state.SkipWithError("clip did not open");
    return;
  }
  for (auto _ : state) {
    if (!clip.nextPicture()) {
      state.SkipWithError("decoding failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

const bool REGISTERED = [] {
  av_log_set_level(AV_LOG_QUIET);
  for (const char* codec : CODECS)
    for (const Threading& threading : THREADINGS) {
      const std::string suffix = std::string(codec) + "/" + threading.name;
      benchmark::RegisterBenchmark(("OpenAndFirstPicture/" + suffix).c_str(), openAndFirstPicture, codec, threading)
          ->Unit(benchmark::kMicrosecond)
          ->UseRealTime();
      benchmark::RegisterBenchmark(("SteadyDecoding/" + suffix).c_str(), steadyDecoding, codec, threading)
          ->Unit(benchmark::kMicrosecond)
          ->UseRealTime();
    }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
