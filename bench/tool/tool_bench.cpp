// Frame ticks per second of an offline render: three 320x240 MJPEG layers
// (self key) with the negative, the left-right mirror and the trail held,
// the performance run as velvamix-tool render runs it.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "backends/headless/memory_headless_stage.h"
#include "platform/surface.h"
#include "platform/video_encoder.h"
#include "render/event_script.h"
#include "render/performance_renderer.h"
#include "render/raw_picture_writer.h"
#include "render/video_picture_writer.h"
#include "tool_environment.h"

namespace {

// Builds the three clips and the keymap naming them in a folder that carries the process id, so
// two runs at once do not share files. ok turns true only after the keymap is written; without
// VELVAMIX_FFMPEG_PATH, or when a clip fails, it stays false and the benchmarks skip.
struct BenchClips {
  std::filesystem::path folder;
  std::string keymap;
  bool ok = false;

  BenchClips() {
    folder = std::filesystem::temp_directory_path() / ("velvamix-tool-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
#ifdef VELVAMIX_FFMPEG_PATH
    const char* sources[] = {"testsrc2", "mandelbrot", "life=s=320x240:mold=10:r=25:ratio=0.1:death_color=#C83232"};
    std::string bytes = "VLXKEY_v01";
    bytes.push_back(0);
    bytes.push_back(3);
    for (int i = 0; i < 3; ++i) {
      std::string clip = (folder / ("layer" + std::to_string(i) + ".avi")).string();
      // The first two sources are bare names and get size and rate appended; the third already
      // carries its own options after its "=", so it goes in whole.
      std::string source = i < 2 ? std::string(sources[i]) + "=size=320x240:rate=25" : sources[i];
      std::string command = std::string(VELVAMIX_FFMPEG_PATH) + " -loglevel error -y -f lavfi -i '" + source +
                            "' -t 4 -c:v mjpeg -q:v 3 -pix_fmt yuvj420p '" + clip + "'";
      // Returning early still completes the object, so the destructor removes the folder and the
      // clips made so far.
      if (std::system(command.c_str()) != 0) return;
      bytes.push_back(static_cast<char>(i));  // keys 1, 2, 3
      for (int z = 0; z < 4; ++z) bytes.push_back(0);
      // The length counts the closing zero byte pushed after the path, and goes out low byte
      // first: a 43-character path gives 44, written as 2C 00 00 00.
      uint32_t length = static_cast<uint32_t>(clip.size() + 1);
      for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<char>(length >> (8 * b)));
      bytes += clip;
      bytes.push_back(0);
    }
    // Banks 1 to 11 follow as a bank number and a zero, the same pair that opened bank 0 with its
    // 3 entries.
    for (int bank = 1; bank < 12; ++bank) {
      bytes.push_back(static_cast<char>(bank));
      bytes.push_back(0);
    }
    keymap = (folder / "bench.kmp").string();
    std::ofstream(keymap, std::ios::binary) << bytes;
    ok = true;
#endif
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  ~BenchClips() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

// Made on the first call and kept until the program exits, so the clips are encoded once, outside
// the timed loops, however often the library calls a benchmark function.
BenchClips& benchClips() {
  static BenchClips clips;
  return clips;
}

// Presses without releases: later ticks pass no events, so all six keys stay held for the whole
// run.
const ScriptedKeyEvent START[] = {
    {0, true, 0x02, 1}, {0, true, 0x03, 2}, {0, true, 0x04, 3},  // keys 1, 2, 3
    {0, true, 0x1D, 4},                                          // left Ctrl: negative
    {0, true, 0xD1, 5},                                          // Page Down: mirror
    {0, true, 0xC7, 6},                                          // Home: trail
};

enum class Output { NONE, RAW, FFV1 };

void renderThreeLayers(benchmark::State& state, Output output) {
  BenchClips& clips = benchClips();
  if (!clips.ok) {
    state.SkipWithError("the ffmpeg program is needed to make the MJPEG clips");
    return;
  }
  ToolEnvironment environment(&toolClipBackend());
  platform::HeadlessStage stage = platform::memory::makeHeadlessStage(platform::GREEN_MASK_565);
  PerformanceRenderer renderer(*stage.display, *stage.keyboard, *stage.clock, 60);
  std::string error;
  if (!renderer.start(clips.keymap, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  RawPictureWriter raw;
  VideoPictureWriter video;
  const std::string rawPath = (clips.folder / "bench.raw").string(), videoPath = (clips.folder / "bench.mkv").string();
  // At most one writer is opened; Output::NONE opens neither.
  if ((output == Output::RAW && !raw.open(rawPath, error)) || (output == Output::FFV1 && !video.open(videoPath, 60, platform::VideoSound{}, error))) {
    state.SkipWithError(error.c_str());
    return;
  }
  uint32_t k = 0;
  // The presses go in on tick 0, before timing starts, so the timed ticks begin at k = 1.
  renderer.tick(k++, std::begin(START), std::end(START), error);
  for (auto _ : state) {
    if (!renderer.tick(k++, nullptr, nullptr, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    // Writing is inside the timed loop, so its cost counts towards the frame; finishing the file
    // below does not.
    if (output == Output::RAW) raw.write(renderer.picture().data(), error);
    if (output == Output::FFV1) video.write(renderer.picture().data(), renderer.greenMask(), error);
    benchmark::DoNotOptimize(renderer.picture().data());
  }
  if (output == Output::RAW) raw.finish(error);
  if (output == Output::FFV1) video.finish(error);
  // Removing a file that was not made is no error, so this also suits Output::NONE.
  std::filesystem::remove(rawPath);
  std::filesystem::remove(videoPath);
  state.SetItemsProcessed(state.iterations());  // items/s = rendered frames per second
}

void BM_RenderThreeMjpegLayersWithEffects(benchmark::State& state) { renderThreeLayers(state, Output::NONE); }
void BM_RenderThreeMjpegLayersToRaw(benchmark::State& state) { renderThreeLayers(state, Output::RAW); }
void BM_RenderThreeMjpegLayersToFfv1(benchmark::State& state) { renderThreeLayers(state, Output::FFV1); }

// Real time makes the rate one of wall time: 300 items/s would be five times the 60 a second of a
// live performance.
BENCHMARK(BM_RenderThreeMjpegLayersWithEffects)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_RenderThreeMjpegLayersToRaw)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_RenderThreeMjpegLayersToFfv1)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
