// The frame tick with the beat of the sound followed beside it: three
// 320x240 MJPEG layers held on the headless stage a render performs on,
// ticking at 60 Hz of wall time, once with no source and once while a
// capture (SDL's, on its disk driver unless SDL_AUDIODRIVER names another,
// fed a synthesised drum loop) hands the sound to the tracker, whose thread
// runs the onset analysis and the tempo estimate, and once while a capture
// in the device's own format is recorded into a FLAC file as a take's sound
// is (the recorder's thread writes it).
//
// The time shown is the mean tick; the counters give the median, the 99th
// percentile and the longest tick, the process's CPU use over the timed ticks (the
// tracker's thread included) and, with the source, the tempo it found.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "backends/aubio/aubio_onset_detector.h"
#include "backends/ffmpeg/ffmpeg_clip_backend.h"
#include "backends/ffmpeg/ffmpeg_sound_file_writer.h"
#include "backends/sdl/sdl_audio_capture.h"
#include "beat/audio_beat_tracker.h"
#include "beat/beat_clock.h"
#include "drum_loops.h"
#include "files/keymap_format.h"
#include "fixtures/avi_fixtures.h"
#include "paced_render.h"
#include "perform/panel_key_codes.h"
#include "platform/services.h"
#include "takes/sound_recorder.h"

namespace {

constexpr int LAYERS = 3;
constexpr int KEY_Q = 10;  // the panel key index of Q
constexpr int SETTLE_TICKS = 60;
constexpr int TIMED_TICKS = 600;
constexpr int SOUND_RATE = 44100;
constexpr double LOOP_BPM = 128.0;

// Three clips on Q, W, E and the sound the disk driver reads.
struct Material {
  fixtures::FixtureDir dir;
  std::string keymap;
  std::string error;

  Material() {
    std::vector<KeymapEntry> entries;
    for (int i = 0; i < LAYERS; ++i) {
      const std::string path = dir.makeClip("layer" + std::to_string(i) + ".avi",
                                            {.frames = 50 + i, .rate = "25",
                                             .encoder = "-loglevel error -c:v mjpeg -q:v 3 -pix_fmt yuvj420p"});
      if (path.empty()) {
        error = "ffmpeg could not make the clips";
        return;
      }
      entries.push_back({.bank = 0, .index = KEY_Q + i, .path = path});
    }
    keymap = dir.path() + "/layers.kmp";
    const std::vector<uint8_t> bytes = writeKeymapEntries(entries);
    std::ofstream(keymap, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());

    // Longer than the settling and timed ticks together, also when read as
  // 48 kHz stereo by the recording.
    const std::vector<float> sound = synthesiseDrumLoop(
        {.style = DrumStyle::FOUR_ON_THE_FLOOR, .bpm = LOOP_BPM, .seconds = 30.0, .sampleRate = SOUND_RATE});
    const auto* raw = reinterpret_cast<const uint8_t*>(sound.data());
    if (dir.makeFile("loop.f32", std::vector<uint8_t>(raw, raw + sound.size() * sizeof(float))).empty()) {
      error = "the sound file could not be written";
    }
    setenv("SDL_AUDIODRIVER", "disk", 0);
    setenv("SDL_DISKAUDIOFILEIN", (dir.path() + "/loop.f32").c_str(), 1);
  }
};

Material& material() {
  static Material made;
  return made;
}

// The sound source as the program runs it: capture into tracker into clock.
// The capture goes first, so no block reaches the tracker once it is gone.
struct BeatSource {
  platform::sdl::SdlAudioCaptureBackend backend;
  BeatClock clock;
  platform::aubio::AubioOnsetDetectorBackend onsets;
  std::unique_ptr<AudioBeatTracker> tracker;
  std::unique_ptr<platform::AudioCapture> capture;

  bool start(std::string& error) {
    clock.setSource(TempoSource::AUDIO);
    tracker = std::make_unique<AudioBeatTracker>(clock, onsets, SOUND_RATE);
    capture = backend.open(
        "", SOUND_RATE,
        [this](const platform::AudioBlock& block) { tracker->push(block.samples, block.count, block.heardUs); }, error);
    return capture != nullptr;
  }
};

// A take's sound as the program records it: the device's own format into a
// recorder, whose thread writes the file. The capture goes first.
struct SoundRecording {
  platform::sdl::SdlAudioCaptureBackend backend;
  std::unique_ptr<SoundRecorder> recorder;
  std::unique_ptr<platform::AudioCapture> capture;
  std::mutex mutex;  // the recorder is made once the capture has said its format

  bool start(const std::string& path, std::string& error) {
    const std::lock_guard lock(mutex);
    capture = backend.openNative(
        "", 2,
        [this](const platform::AudioBlock& block) {
          const std::lock_guard held(mutex);
          if (recorder) recorder->push(block);
        },
        error);
    if (!capture) return false;
    recorder = std::make_unique<SoundRecorder>(platform::ffmpeg::ffmpegSoundFileWriterBackend()->createWriter(), path,
                                               capture->sampleRate(), capture->channels(), capture->bufferDelayUs());
    return true;
  }
  void stop() {
    capture.reset();
    if (recorder) recorder->discard();
  }
};

void BM_frameTick(benchmark::State& state) {
  const bool withSource = state.range(0) == 1;
  const bool recording = state.range(0) == 2;
  state.SetLabel(withSource ? "tracker running" : recording ? "sound recorded" : "no source");
  if (!material().error.empty()) return state.SkipWithError(material().error.c_str());
  platform::ScopedServices installed(platform::servicesWith(
      {.clips = platform::ffmpeg::ffmpegClipBackend(), .headlessStages = platform::memory::makeHeadlessStage}));
  std::vector<double> ticks;
  double cpuShare = 0;
  BeatState found;
  for (auto _ : state) {
    BeatSource source;
    SoundRecording sound;
    std::string error;
    if (withSource && !source.start(error)) return state.SkipWithError(error.c_str());
    if (recording && !sound.start(material().dir.path() + "/take.flac", error))
      return state.SkipWithError(error.c_str());
    bench::PacedRender render(material().keymap);
    if (!render.started()) return state.SkipWithError(render.error().c_str());
    std::vector<ScriptedKeyEvent> held;
    for (int i = 0; i < LAYERS; ++i) held.push_back({0, true, panelKeyCode(KEY_Q + i), 0});
    const std::vector<ScriptedKeyEvent> none;
    for (int t = 0; t < SETTLE_TICKS; ++t) {
      if (render.tick(t == 0 ? held : none) < 0) return state.SkipWithError(render.error().c_str());
    }
    if (!render.showsAPicture()) return state.SkipWithError("the held keys show no picture");
    const double cpuBefore = bench::processCpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    double sum = 0;
    for (int t = 0; t < TIMED_TICKS; ++t) {
      const double ms = render.tick(none);
      if (ms < 0) return state.SkipWithError(render.error().c_str());
      ticks.push_back(ms);
      sum += ms;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    cpuShare = (bench::processCpuSeconds() - cpuBefore) / wall;
    if (withSource) found = source.tracker->lastState();
    sound.stop();
    state.SetIterationTime(sum / TIMED_TICKS / 1000.0);
  }
  bench::setTickCounters(state, ticks);
  state.counters["cpu_percent"] = 100.0 * cpuShare;
  if (withSource) state.counters["tempo_bpm"] = found.running ? found.bpm() : 0.0;
}

BENCHMARK(BM_frameTick)->Arg(0)->Arg(1)->Arg(2)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
