// What recording costs the recorder's thread: one second of 48 kHz sound
// written to a FLAC file in blocks of 512 frames, as the capture hands them
// over, flushes included. Music-like (a tone with a little noise) and the
// worst case for FLAC (full-scale noise, which does not compress).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "backends/ffmpeg/ffmpeg_sound_file_writer.h"

namespace {

constexpr int RATE = 48000;
constexpr size_t BLOCK = 512;

std::vector<float> oneSecond(int channels, bool noiseOnly) {
  std::vector<float> samples(static_cast<size_t>(RATE) * static_cast<size_t>(channels));
  uint32_t x = 1;
  for (size_t i = 0; i < samples.size(); ++i) {
    const float noise = static_cast<float>(static_cast<int32_t>(x = x * 1664525 + 1013904223)) / 2147483648.0f;
    const auto t = static_cast<float>(i / static_cast<size_t>(channels)) / RATE;
    samples[i] = noiseOnly ? noise : 0.5f * std::sin(2.0f * 3.14159265f * 220.0f * t) + 0.01f * noise;
  }
  return samples;
}

void recordOneSecond(benchmark::State& state) {
  const int channels = static_cast<int>(state.range(0));
  const std::vector<float> sound = oneSecond(channels, state.range(1) != 0);
  char folder[] = "/tmp/velvamix-sound-bench-XXXXXX";
  if (!mkdtemp(folder)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string path = std::string(folder) + "/take.flac";
  long bytes = 0;
  for (auto _ : state) {
    platform::ffmpeg::FfmpegSoundFileWriter writer;
    std::string error;
    bool ok = writer.open(path, RATE, channels, error);
    for (size_t at = 0; ok && at < static_cast<size_t>(RATE); at += BLOCK)
      ok = writer.write(sound.data() + at * static_cast<size_t>(channels), std::min(BLOCK, RATE - at), error);
    ok = ok && writer.close(error);
    if (!ok) {
      state.SkipWithError(error.c_str());
      break;
    }
    state.PauseTiming();
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
      std::fseek(file, 0, SEEK_END);
      bytes = std::ftell(file);
      std::fclose(file);
    }
    std::remove(path.c_str());
    state.ResumeTiming();
  }
  rmdir(folder);
  state.counters["file_kB_per_s"] = static_cast<double>(bytes) / 1000.0;
  state.SetItemsProcessed(state.iterations() * RATE);
}
BENCHMARK(recordOneSecond)
    ->ArgNames({"channels", "noise"})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
