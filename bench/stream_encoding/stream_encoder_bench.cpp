// The cost of one picture of a live stream: the enlargement, x264 and the
// muxing, sent as MPEG-TS to a UDP port of 127.0.0.1 that nobody reads (so
// no relay paces it). A flat picture, and a busy one (8x8 blocks of random
// colours, new in every picture: nothing to predict, harder than any mix), at
// each size the stream offers, and for the x264 presets around the one
// chosen at 1280x960. The time is the stream thread's wait for a picture
// (x264 codes its slices on threads of its own); process_cpu_ms adds up
// every thread's. A picture taking more than 33.3 ms cannot keep up at 30 a
// second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "backends/ffmpeg/ffmpeg_stream_connection.h"
#include "support/child_process.h"

namespace {

constexpr int FPS = 30;
constexpr int PATTERNS = 16;
const char* const PRESETS[] = {"ultrafast", "superfast", "veryfast", "faster", "fast"};

// Pictures of 8x8 blocks of random colours; flat ones are one colour.
std::vector<std::vector<uint8_t>> pictures(bool busy) {
  std::vector<std::vector<uint8_t>> all(PATTERNS, std::vector<uint8_t>(320 * 240 * 3, 128));
  uint32_t x = 12345;
  std::vector<uint8_t> blocks(40 * 30 * 3);
  for (int p = 0; busy && p < PATTERNS; ++p) {
    for (uint8_t& b : blocks) b = static_cast<uint8_t>((x = x * 1664525 + 1013904223) >> 24);
    for (int y = 0; y < 240; ++y)
      for (int col = 0; col < 320; ++col)
        for (int c = 0; c < 3; ++c)
          all[static_cast<size_t>(p)][static_cast<size_t>((y * 320 + col) * 3 + c)] =
              blocks[static_cast<size_t>(((y / 8) * 40 + col / 8) * 3 + c)];
  }
  return all;
}

double processCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1000 + static_cast<double>(now.tv_nsec) / 1e6;
}

void encodePicture(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const bool busy = state.range(1) != 0;
  const char* preset = PRESETS[state.range(2)];
  auto connector = platform::ffmpeg::makeFfmpegStreamConnector(platform::ffmpeg::lookUpHost, preset);
  platform::StreamFormat format;
  format.url = "udp://127.0.0.1:" + std::to_string(support::freePort(true));
  format.width = width;
  format.height = width * 3 / 4;
  format.framesPerSecond = FPS;
  format.videoKbps = 2500;
  platform::StreamFailure failure = platform::StreamFailure::None;
  std::string error;
  auto connection = connector->connect(format, failure, error);
  if (!connection) {
    state.SkipWithError(error.c_str());
    return;
  }
  const auto shown = pictures(busy);
  int64_t n = 0;
  const double cpuBefore = processCpuMs();
  for (auto _ : state) {
    if (connection->writePicture(shown[static_cast<size_t>(n % PATTERNS)].data(), n * 1000000 / FPS, error) !=
        platform::StreamFailure::None) {
      state.SkipWithError(error.c_str());
      break;
    }
    ++n;
  }
  const double cpuMs = processCpuMs() - cpuBefore;
  connection->finish();
  state.SetLabel(preset);
  state.counters["process_cpu_ms"] = n ? cpuMs / static_cast<double>(n) : 0;
  state.counters["kbit_per_s"] =
      static_cast<double>(connection->bytesSent()) * 8 / 1000 / (static_cast<double>(n) / FPS);
}
BENCHMARK(encodePicture)
    ->ArgNames({"width", "busy", "preset"})
    ->ArgsProduct({{320, 640, 1280}, {0, 1}, {2}})
    ->ArgsProduct({{1280}, {1}, {0, 1, 3, 4}})
    ->MinTime(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
