// What a key press costs the frame tick, on the headless stage a render
// performs on, with clips of each codec a performer may hold on a key
// (320x240, made by the ffmpeg command at start-up).
//
// BM_keyPress: 600 ticks with one key held against 600 ticks with it
// pressed and released on alternate ticks; the time shown is the
// difference per press. BM_twentyKeysAtOnce: ticks in which 20 keys of 20
// different clips go down together; the time shown is the longest tick of
// the run, the counters say whether it was a chord's tick or another.
//
// The ticks are paced at 60 Hz of wall time and only the ticks themselves
// are timed: what the program does between ticks (work of its own threads)
// has the rest of each 16.7 ms, as in a live performance.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backends/ffmpeg/ffmpeg_clip_backend.h"
#include "backends/headless/memory_headless_stage.h"
#include "files/keymap_format.h"
#include "fixtures/avi_fixtures.h"
#include "paced_render.h"
#include "perform/panel_key_codes.h"
#include "platform/services.h"
#include "platform/surface.h"
#include "render/performance_renderer.h"

namespace {

using bench::PacedRender;

constexpr int FPS = bench::PACED_FPS;
constexpr uint32_t TICKS = 600;
constexpr int KEY_Q = 10;         // the panel key index of Q
constexpr int STRUCK_KEYS = 20;   // Q..P and A..; of the first bank
constexpr int STRIKES = 20;       // chords of 20 keys in one run
constexpr int CHORD_TICKS = 12;   // a chord held, then as long released

enum Codec { MJPEG, H264, HEVC, VP9, CODEC_COUNT };

struct CodecSpec {
  const char* name;
  const char* extension;
  const char* encoder;
};

// A group of pictures of a second, as a camera or phone might record.
const CodecSpec CODECS[CODEC_COUNT] = {
    {"MJPEG", ".avi", "-c:v mjpeg -q:v 3 -pix_fmt yuvj420p"},
    {"H.264", ".mkv", "-c:v libx264 -preset fast -g 25 -pix_fmt yuv420p"},
    {"HEVC", ".mkv", "-c:v libx265 -preset fast -x265-params log-level=error:keyint=25 -pix_fmt yuv420p"},
    {"VP9", ".mkv", "-c:v libvpx-vp9 -deadline realtime -g 25 -b:v 500k -pix_fmt yuv420p"},
};

// Per codec, STRUCK_KEYS clips of 40 frames and more (each a different
// file and length) and a keymap with them on the keys from Q on.
struct ClipSet {
  fixtures::FixtureDir dir;
  std::string keymap[CODEC_COUNT];
  std::string error;

  ClipSet() {
    for (int c = 0; c < CODEC_COUNT; ++c) {
      std::vector<KeymapEntry> entries;
      for (int i = 0; i < STRUCK_KEYS; ++i) {
        const std::string name = std::string("clip") + std::to_string(c) + "_" + std::to_string(i) + CODECS[c].extension;
        const std::string path =
            dir.makeClip(name, {.frames = 40 + i, .rate = "25", .encoder = std::string("-loglevel error ") + CODECS[c].encoder});
        if (path.empty()) {
          error = std::string("ffmpeg could not make the ") + CODECS[c].name + " clips";
          return;
        }
        entries.push_back({.bank = 0, .index = KEY_Q + i, .path = path});
      }
      keymap[c] = dir.path() + "/keys" + std::to_string(c) + ".kmp";
      const std::vector<uint8_t> bytes = writeKeymapEntries(entries);
      std::ofstream(keymap[c], std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
  }
};

ClipSet& clipSet() {
  static ClipSet made;
  return made;
}

std::vector<ScriptedKeyEvent> keys(int count, bool down, uint32_t frame) {
  std::vector<ScriptedKeyEvent> events;
  for (int i = 0; i < count; ++i) events.push_back({frame, down, panelKeyCode(KEY_Q + i), 0});
  return events;
}

struct Installed {
  platform::ScopedServices services{platform::servicesWith(
      {.clips = platform::ffmpeg::ffmpegClipBackend(), .headlessStages = platform::memory::makeHeadlessStage})};
};

// Runs TICKS ticks, the key held throughout or pressed on even ticks and
// released on odd ones; the sum of the tick lengths in ms, negative on a
// failure. pressSum adds up the ticks in which the key went down.
double renderTicks(const std::string& keymap, bool alternate, double& pressSum, std::string& error) {
  PacedRender render(keymap);
  if (!render.started()) {
    error = render.error();
    return -1;
  }
  const std::vector<ScriptedKeyEvent> none;
  // The key goes down before the timed ticks when held; a few ticks settle
  // the stage either way.
  for (uint32_t k = 0; k < 10; ++k) {
    if (render.tick(k == 0 && !alternate ? keys(1, true, k) : none) < 0) return error = render.error(), -1;
  }
  if (!alternate && !render.showsAPicture()) return error = "the held key shows no picture", -1;
  double total = 0;
  for (uint32_t t = 0; t < TICKS; ++t) {
    const double ms = render.tick(alternate ? keys(1, t % 2 == 0, t) : none);
    if (ms < 0) return error = render.error(), -1;
    total += ms;
    if (alternate && t % 2 == 0) pressSum += ms;
  }
  return total;
}

void BM_keyPress(benchmark::State& state) {
  const Codec codec = static_cast<Codec>(state.range(0));
  state.SetLabel(CODECS[codec].name);
  if (!clipSet().error.empty()) return state.SkipWithError(clipSet().error.c_str());
  Installed installed;
  double heldSum = 0, alternateSum = 0, pressSum = 0, unused = 0;
  for (auto _ : state) {
    std::string error;
    const double held = renderTicks(clipSet().keymap[codec], false, unused, error);
    const double alternate = held < 0 ? -1 : renderTicks(clipSet().keymap[codec], true, pressSum, error);
    if (alternate < 0) return state.SkipWithError(error.c_str());
    heldSum += held;
    alternateSum += alternate;
    state.SetIterationTime(std::max(0.0, alternate - held) / (TICKS / 2) / 1000.0);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["held_tick_ms"] = heldSum / n / TICKS;
  state.counters["alternate_tick_ms"] = alternateSum / n / TICKS;
  // Signed (the time shown stops at 0): the ticks between presses play no
  // layer, so a press cheaper than a held layer's tick makes it negative.
  state.counters["press_ms"] = (alternateSum - heldSum) / n / (TICKS / 2);
  // The ticks of the presses alone, to set beside a held tick.
  state.counters["press_tick_ms"] = pressSum / n / (TICKS / 2);
}

void BM_twentyKeysAtOnce(benchmark::State& state) {
  const Codec codec = static_cast<Codec>(state.range(0));
  state.SetLabel(CODECS[codec].name);
  if (!clipSet().error.empty()) return state.SkipWithError(clipSet().error.c_str());
  Installed installed;
  double longestStrike = 0, longestOther = 0, strikeSum = 0, otherSum = 0;
  int strikes = 0, others = 0;
  for (auto _ : state) {
    PacedRender render(clipSet().keymap[codec]);
    if (!render.started()) return state.SkipWithError(render.error().c_str());
    const std::vector<ScriptedKeyEvent> none;
    // Half a second on the stage before the first chord, as a performer
    // takes at least that to strike after entering.
    for (int t = 0; t < FPS / 2; ++t) {
      if (render.tick(none) < 0) return state.SkipWithError(render.error().c_str());
    }
    double longestHere = 0;
    for (int s = 0; s < STRIKES; ++s) {
      for (int t = 0; t < 2 * CHORD_TICKS; ++t) {
        const bool strike = t == 0;
        const double ms =
            render.tick(strike ? keys(STRUCK_KEYS, true, 0) : t == CHORD_TICKS ? keys(STRUCK_KEYS, false, 0) : none);
        if (ms < 0) return state.SkipWithError(render.error().c_str());
        longestHere = std::max(longestHere, ms);
        double& longest = strike ? longestStrike : longestOther;
        longest = std::max(longest, ms);
        (strike ? strikeSum : otherSum) += ms;
        ++(strike ? strikes : others);
      }
    }
    state.SetIterationTime(longestHere / 1000.0);
  }
  state.counters["longest_tick_ms"] = std::max(longestStrike, longestOther);
  state.counters["longest_strike_ms"] = longestStrike;
  state.counters["longest_other_ms"] = longestOther;
  state.counters["strike_tick_ms"] = strikeSum / strikes;
  state.counters["other_tick_ms"] = otherSum / others;
}

void codecs(benchmark::internal::Benchmark* b) {
  for (int c = 0; c < CODEC_COUNT; ++c) b->Arg(c);
}

BENCHMARK(BM_keyPress)->Apply(codecs)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_twentyKeysAtOnce)->Apply(codecs)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
