// Costs of the clip layer: opening a clip and decoding frame 0 (what a
// thumbnail rebuild does 480 times), ClipPlayer::currentFrame during
// real-time playback beside plain sequential decoding with the same
// libraries, and a repeated query of the frame already decoded.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

#include "backends/ffmpeg/ffmpeg_clip_backend.h"
#include "clips/clip_player.h"
#include "fixtures/avi_fixtures.h"
#include "platform/clock.h"
#include "platform/services.h"

namespace {

// At 25 frames a second these make a ten-second clip.
constexpr int PLAYBACK_FRAMES = 250;
constexpr int PLAYBACK_RATE = 25;

// The clip files, looked up by the short names the benchmarks pass. The directory is declared
// first, so it exists before the constructor makes clips in it.
struct Clips {
  fixtures::FixtureDir dir;
  std::map<std::string, std::string> paths;
  Clips() {
    paths["raw24"] = dir.makeClip("raw24.avi", {.frames = 30, .bottomUp = true});
    paths["mjpeg"] = dir.makeClip("mjpeg.avi", {.frames = PLAYBACK_FRAMES, .rate = "25",
                                                .encoder = "-c:v mjpeg -q:v 3 -pix_fmt yuvj420p"});
    // A key frame at least every 12 frames and up to two B-frames in a row, so unlike the MJPEG
    // clip most pictures depend on others.
    paths["mpeg4"] = dir.makeClip("mpeg4.avi", {.frames = 60, .encoder = "-c:v mpeg4 -g 12 -bf 2 -q:v 3"});
  }
};

// The clips are made on the first call and shared by the later ones. Each benchmark calls this
// before its timing loop, so the encoding is not measured.
Clips& clips() {
  static Clips made;
  return made;
}

void BM_OpenAndFrame0(benchmark::State& state, const char* kind) {
  // Declared outside the loop so that the backend is installed before the first player is built
  // and outlives the last one.
  platform::ScopedServices installed({.clips = platform::ffmpeg::ffmpegClipBackend()});
  const std::string& path = clips().paths.at(kind);
  for (auto _ : state) {
    // A new player each time, so every iteration pays for a full open, and its destruction is
    // timed as well.
    ClipPlayer player;
    ClipFrame frame;
    if (!player.open(path) || !player.frameAt(0, frame)) state.SkipWithError("cannot decode");
    benchmark::DoNotOptimize(frame.pixels);
  }
}
// The second argument only names the run in the report; the third is the key looked up in the
// paths, where at() throws if it is absent.
BENCHMARK_CAPTURE(BM_OpenAndFrame0, raw24, "raw24")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OpenAndFrame0, mjpeg, "mjpeg")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OpenAndFrame0, mpeg4, "mpeg4")->Unit(benchmark::kMicrosecond);

// The clock advances by state.range(0) microseconds a query: 40000 is one
// frame period (every query decodes a new frame), 16667 a 60 Hz display.
void BM_PlaybackCurrentFrame(benchmark::State& state) {
  platform::ManualClock clock;
  platform::ScopedServices installed({.clips = platform::ffmpeg::ffmpegClipBackend(), .programClock = &clock});
  ClipPlayer player;
  clock.ms = 0;
  if (!player.openAndStart(clips().paths.at("mjpeg"))) state.SkipWithError("cannot open");
  int64_t micros = 0;
  for (auto _ : state) {
    // The sum is kept in microseconds and cut to milliseconds only for the clock, so the fractions
    // are not lost: three steps of 16667 give 50 ms, where adding 16 ms a step would give 48.
    micros += state.range(0);
    clock.ms = static_cast<int32_t>(micros / 1000);
    ClipFrame frame;
    if (!player.currentFrame(frame)) state.SkipWithError("no frame");
    benchmark::DoNotOptimize(frame.pixels);
  }
}
BENCHMARK(BM_PlaybackCurrentFrame)->Arg(40000)->Arg(16667)->Unit(benchmark::kMicrosecond);

// The same file decoded in order with the same libraries and the same
// conversion to 24-bit BGR bottom row first; at the end it seeks to the start.
void BM_PlainSequentialDecode(benchmark::State& state) {
  // The file: prefix makes libavformat take the rest as a path, even if it contains a colon.
  const std::string url = "file:" + clips().paths.at("mjpeg");
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, url.c_str(), nullptr, nullptr) < 0 || avformat_find_stream_info(format, nullptr) < 0) {
    state.SkipWithError("cannot open");
    return;
  }
  const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  AVStream* stream = format->streams[index];
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(ctx, stream->codecpar);
  // One thread keeps the decoding on the measured thread and avoids the delay of frame threading.
  ctx->thread_count = 1;
  avcodec_open2(ctx, codec, nullptr);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  // Rows are padded to a multiple of four bytes: a width of 320 gives 960, and 322 gives 966
  // rounded up to 968.
  const int w = stream->codecpar->width, h = stream->codecpar->height, stride = (w * 3 + 3) & ~3;
  std::vector<uint8_t> out(40 + static_cast<size_t>(stride) * h);
  SwsContext* sws = nullptr;
  for (auto _ : state) {
    // Asks the decoder for a picture first and feeds it another packet only when it has none
    // ready, so one iteration ends with exactly one picture.
    for (;;) {
      if (avcodec_receive_frame(ctx, frame) == 0) break;
      if (av_read_frame(format, packet) < 0) {
        av_seek_frame(format, index, 0, AVSEEK_FLAG_BACKWARD);
        // After the seek the decoder must forget what it held from the end of the clip before it
        // gets packets from the start.
        avcodec_flush_buffers(ctx);
        continue;
      }
      if (packet->stream_index == index) avcodec_send_packet(ctx, packet);
      // av_read_frame hands over a reference with each packet, so it is released here for packets
      // of other streams too.
      av_packet_unref(packet);
    }
    // Returns the same context while sizes and formats stay the same, so the scaler is set up once
    // and not for each picture.
    sws = sws_getCachedContext(sws, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), w, h,
                               AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
    // Starts at the last row and steps backwards, which puts the bottom row first in memory. With
    // 240 rows of 960 bytes the top row goes to offset 40 + 960 * 239 = 229480 and the bottom row
    // to 40.
    uint8_t* dst[4] = {out.data() + 40 + static_cast<size_t>(stride) * (h - 1)};
    int dstStride[4] = {-stride};
    sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
    benchmark::DoNotOptimize(out.data());
  }
  sws_freeContext(sws);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&ctx);
  avformat_close_input(&format);
}
BENCHMARK(BM_PlainSequentialDecode)->Unit(benchmark::kMicrosecond);

void BM_RepeatedQuerySameFrame(benchmark::State& state) {
  platform::ManualClock clock;
  platform::ScopedServices installed({.clips = platform::ffmpeg::ffmpegClipBackend(), .programClock = &clock});
  ClipPlayer player;
  clock.ms = 0;
  if (!player.openAndStart(clips().paths.at("mjpeg"))) state.SkipWithError("cannot open");
  // At 25 frames a second this lies within frame 30, which lasts from 1200 to 1240 ms. The clock
  // then stands still, so every query asks for the same frame.
  clock.ms = 1234;
  ClipFrame frame;
  // Decodes the frame before the timing starts, so the loop measures only the repeats.
  player.currentFrame(frame);
  for (auto _ : state) {
    if (!player.currentFrame(frame)) state.SkipWithError("no frame");
    benchmark::DoNotOptimize(frame.pixels);
  }
}
BENCHMARK(BM_RepeatedQuerySameFrame);

}  // namespace

BENCHMARK_MAIN();
