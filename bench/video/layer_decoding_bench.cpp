// The decoding part of a frame tick with three real 320x240 layers: the
// three players' current frames converted one after the other, and side by
// side as the mixer converts them. Each iteration moves the clock one frame
// on, so every decoder decodes.
#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backends/ffmpeg/ffmpeg_clip_backend.h"
#include "clips/clip_player.h"
#include "fixtures/avi_fixtures.h"
#include "pixels/frame_geometry.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "platform/surface.h"
#include "video/layer_workers.h"

namespace {

// At FRAME_MS each, the clip covers 300 * 40 = 12000 ms of clock time.
constexpr int FRAMES = 300;
constexpr int32_t FRAME_MS = 40;  // the clips' 25 frames per second

// The key goes into the clip's file name and the benchmark names. A std::map is walked in key
// order, so h264 is registered first, then mjpeg and mpeg4.
const std::map<std::string, std::string> ENCODERS = {
    {"mjpeg", "-c:v mjpeg -q:v 3 -pix_fmt yuvj420p"},
    {"h264", "-c:v libx264 -g 30 -pix_fmt yuv420p"},
    {"mpeg4", "-c:v mpeg4 -g 12 -bf 2 -q:v 3"},
};

// Members are built top to bottom and destroyed in reverse: the clock exists before the services
// take its address, and the players go before the services, the clock and the folder with their
// clip.
struct Layers {
  fixtures::FixtureDir dir;
  platform::ManualClock clock;
  platform::ScopedServices installed{
      platform::servicesWith({.clips = platform::ffmpeg::ffmpegClipBackend(), .programClock = &clock})};
  std::vector<std::unique_ptr<ClipPlayer>> players;
  std::vector<std::unique_ptr<platform::Surface>> surfaces;

  explicit Layers(const std::string& codec) {
    const std::string path =
        dir.makeClip(codec + ".avi", {.frames = FRAMES, .rate = "25", .encoder = ENCODERS.at(codec)});
    for (int i = 0; i < 3; ++i) {
      players.push_back(std::make_unique<ClipPlayer>());
      players.back()->openAndStart(path);
      surfaces.push_back(std::make_unique<platform::Surface>(FRAME_WIDTH, FRAME_HEIGHT, platform::GREEN_MASK_565));
    }
  }
  // Uses only element i of each vector, so calls with different i share no player or surface.
  void convert(uint32_t i) { players[i]->convertCurrentFrame(*surfaces[i]); }
};

void oneAfterAnother(benchmark::State& state, const std::string& codec) {
  Layers layers(codec);
  for (auto _ : state) {
    layers.clock.ms += FRAME_MS;
    for (uint32_t i = 0; i < 3; ++i) layers.convert(i);
  }
}

void sideBySide(benchmark::State& state, const std::string& codec) {
  Layers layers(codec);
  LayerWorkers workers(2);
  // Built once, outside the timed loop. It refers to layers, which is declared before the workers
  // and so outlives them.
  const std::function<void(uint32_t)> job = [&](uint32_t i) { layers.convert(i); };
  for (auto _ : state) {
    layers.clock.ms += FRAME_MS;
    workers.run(3, job);
  }
}

// Initialising this constant registers the benchmarks before main runs; ENCODERS, defined above it
// in the same file, is filled by then. Wall time is measured because the CPU time of the
// benchmark's own thread would leave out what the workers do.
const bool REGISTERED = [] {
  for (const auto& [codec, encoder] : ENCODERS) {
    benchmark::RegisterBenchmark(("ThreeLayers/" + codec + "/oneAfterAnother").c_str(), oneAfterAnother, codec)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("ThreeLayers/" + codec + "/sideBySide").c_str(), sideBySide, codec)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
