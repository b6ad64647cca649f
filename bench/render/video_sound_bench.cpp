// Writing a video with a sound beside its pictures, against the pictures
// alone: 320x240 pictures into a lossless .mkv, as a take renders, the sound
// a stereo 48 kHz FLAC as a take records it (made by the ffmpeg command).
//
// LongPicturesMemory, then LongSoundMemory: ten minutes of pictures at one
// a second, alone, then with ten minutes of sound; the counter is how much
// the process's peak memory grew while each was written, so the second is
// what the sound adds: a codec frame and a decoded frame at a time, not the
// sound's 110 MiB of 16-bit samples. They run first, before anything else
// has raised the peak.
// Pictures / PicturesWithSound: the time a picture at 60 frames a second,
// ten seconds of them.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backends/ffmpeg/ffmpeg_video_encoder_backend.h"
#include "platform/video_encoder.h"

namespace fs = std::filesystem;

namespace {

constexpr int WIDTH = 320, HEIGHT = 240;
constexpr int FPS = 60;
constexpr int SHORT_SECONDS = 10;
constexpr int LONG_SECONDS = 600;

// A folder with the two sounds, removed at the end.
struct Sounds {
  fs::path dir;
  std::string error;

  Sounds() {
    std::string pattern = (fs::temp_directory_path() / "velvamix-sound-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      error = "no temporary folder";
      return;
    }
    dir = pattern;
    for (int seconds : {SHORT_SECONDS, LONG_SECONDS}) {
      const std::string command = std::string(VELVAMIX_FFMPEG_PATH) +
                                  " -nostdin -loglevel error -y -f lavfi -i sine=frequency=441:sample_rate=48000:duration=" +
                                  std::to_string(seconds) + " -ac 2 -c:a flac " + sound(seconds) + " >/dev/null 2>&1";
      if (std::system(command.c_str()) != 0) error = "ffmpeg could not make the sound";
    }
  }
  ~Sounds() {
    if (!dir.empty()) fs::remove_all(dir);
  }
  std::string sound(int seconds) const { return (dir / ("sound" + std::to_string(seconds) + ".flac")).string(); }
  std::string video() const { return (dir / "out.mkv").string(); }
};

const Sounds& sounds() {
  static Sounds s;
  return s;
}

// A picture that moves from frame to frame, so no two encode alike.
std::vector<uint8_t> picture(int frame) {
  std::vector<uint8_t> rgb(static_cast<size_t>(WIDTH) * HEIGHT * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>((i / 3 + static_cast<size_t>(frame) * 5) * (i % 3 + 1));
  return rgb;
}

// Writes seconds of pictures at fps with the sound named (none for "").
bool writeVideo(const std::string& sound, int seconds, int fps, const std::vector<std::vector<uint8_t>>& pictures,
                std::string& error) {
  auto encoder = platform::ffmpeg::ffmpegVideoEncoderBackend()->createEncoder();
  if (!sound.empty()) encoder->setSound({sound, 0, int64_t{seconds} * 1000000});
  const std::string path = sounds().video();
  if (!encoder->open(path, path, WIDTH, HEIGHT, fps, error)) return false;
  for (int n = 0; n < seconds * fps; ++n)
    if (!encoder->writeFrame(pictures[static_cast<size_t>(n) % pictures.size()].data(), error)) return false;
  if (!encoder->finish(error)) return false;
  error = encoder->soundProblem();
  return error.empty();
}

long peakKib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void longMemory(benchmark::State& state, bool withSound) {
  if (!sounds().error.empty()) {
    state.SkipWithError(sounds().error.c_str());
    return;
  }
  const std::vector<std::vector<uint8_t>> pictures{picture(0), picture(1)};
  const long before = peakKib();
  std::string error;
  for (auto _ : state)
    if (!writeVideo(withSound ? sounds().sound(LONG_SECONDS) : "", LONG_SECONDS, 1, pictures, error))
      state.SkipWithError(error.c_str());
  state.counters["peak_growth_MiB"] = static_cast<double>(peakKib() - before) / 1024.0;
}

void LongPicturesMemory(benchmark::State& state) { longMemory(state, false); }
void LongSoundMemory(benchmark::State& state) { longMemory(state, true); }
BENCHMARK(LongPicturesMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(LongSoundMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void writePictures(benchmark::State& state, bool withSound) {
  if (!sounds().error.empty()) {
    state.SkipWithError(sounds().error.c_str());
    return;
  }
  std::vector<std::vector<uint8_t>> pictures;
  for (int n = 0; n < FPS; ++n) pictures.push_back(picture(n));
  std::string error;
  for (auto _ : state)
    if (!writeVideo(withSound ? sounds().sound(SHORT_SECONDS) : "", SHORT_SECONDS, FPS, pictures, error))
      state.SkipWithError(error.c_str());
  state.counters["per_picture"] = benchmark::Counter(static_cast<double>(state.iterations()) * SHORT_SECONDS * FPS,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Pictures(benchmark::State& state) { writePictures(state, false); }
void PicturesWithSound(benchmark::State& state) { writePictures(state, true); }
BENCHMARK(Pictures)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(PicturesWithSound)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
