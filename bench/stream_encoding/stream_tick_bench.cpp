// The frame tick with a live stream running beside it: one 320x240 MJPEG
// clip held on the headless stage a render performs on, ticking at 60 Hz of
// wall time, with no stream, and with a LiveStream on the FFmpeg connector
// sending every tick's picture at 640x480 and at 1280x960 (2500 kbit/s,
// MPEG-TS) to a UDP port of 127.0.0.1 that nobody reads. The tick's time
// includes its offer to the stream (a copy into the stream's queue); the
// encoding runs on the stream's thread and x264's own.
//
// The time shown is the mean tick; the counters give the median, the 99th
// percentile and the longest tick, the offer's mean, the process's CPU use
// over the timed ticks (every thread's), and the pictures the stream sent
// and dropped.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../render/paced_render.h"
#include "backends/ffmpeg/ffmpeg_clip_backend.h"
#include "backends/ffmpeg/ffmpeg_stream_connection.h"
#include "files/keymap_format.h"
#include "fixtures/avi_fixtures.h"
#include "perform/panel_key_codes.h"
#include "platform/services.h"
#include "stream/live_stream.h"
#include "support/child_process.h"

namespace {

constexpr int KEY_Q = 10;  // the panel key index of Q
constexpr int SETTLE_TICKS = 60;
constexpr int TIMED_TICKS = 600;

// One clip on Q.
struct Material {
  fixtures::FixtureDir dir;
  std::string keymap;
  std::string error;

  Material() {
    const std::string path = dir.makeClip(
        "held.avi", {.frames = 50, .rate = "25", .encoder = "-loglevel error -c:v mjpeg -q:v 3 -pix_fmt yuvj420p"});
    if (path.empty()) {
      error = "ffmpeg could not make the clip";
      return;
    }
    keymap = dir.path() + "/held.kmp";
    const std::vector<uint8_t> bytes = writeKeymapEntries({{.bank = 0, .index = KEY_Q, .path = path}});
    std::ofstream(keymap, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
};

Material& material() {
  static Material made;
  return made;
}

std::unique_ptr<LiveStream> liveStream(int width, std::string& error) {
  platform::StreamFormat format;
  format.url = "udp://127.0.0.1:" + std::to_string(support::freePort(true));
  format.width = width;
  format.height = width * 3 / 4;
  format.framesPerSecond = bench::PACED_FPS;
  format.videoKbps = 2500;
  auto stream =
      std::make_unique<LiveStream>(platform::ffmpeg::makeFfmpegStreamConnector(), format, LiveStream::Options{});
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (stream->stats().state != StreamState::Live) {
    if (stream->stats().state == StreamState::Failed || std::chrono::steady_clock::now() > until) {
      error = "the stream did not go live: " + stream->stats().problem;
      return nullptr;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return stream;
}

void BM_frameTick(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  state.SetLabel(width == 0 ? "no stream" : "streaming " + std::to_string(width) + "x" + std::to_string(width * 3 / 4));
  if (!material().error.empty()) return state.SkipWithError(material().error.c_str());
  platform::ScopedServices installed(platform::servicesWith(
      {.clips = platform::ffmpeg::ffmpegClipBackend(), .headlessStages = platform::memory::makeHeadlessStage}));
  std::vector<double> ticks;
  double offerSum = 0;
  double cpuShare = 0;
  StreamStats sent;
  for (auto _ : state) {
    std::string error;
    std::unique_ptr<LiveStream> stream;
    if (width != 0 && !(stream = liveStream(width, error))) return state.SkipWithError(error.c_str());
    bench::PacedRender render(material().keymap);
    if (!render.started()) return state.SkipWithError(render.error().c_str());
    const std::vector<ScriptedKeyEvent> held = {{0, true, panelKeyCode(KEY_Q), 0}};
    const std::vector<ScriptedKeyEvent> none;
    const auto first = std::chrono::steady_clock::now();
    // A tick and its offer, as the performance's tick makes it.
    auto tick = [&](const std::vector<ScriptedKeyEvent>& events, double& offerMs) {
      const double ms = render.tick(events);
      if (ms < 0 || !stream) return ms;
      const auto begin = std::chrono::steady_clock::now();
      const int64_t ptsUs = std::chrono::duration_cast<std::chrono::microseconds>(begin - first).count();
      stream->offerPicture(render.picture().data(), platform::GREEN_MASK_565, ptsUs);
      offerMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
      return ms + offerMs;
    };
    double offerMs = 0;
    for (int t = 0; t < SETTLE_TICKS; ++t) {
      if (tick(t == 0 ? held : none, offerMs) < 0) return state.SkipWithError(render.error().c_str());
    }
    if (!render.showsAPicture()) return state.SkipWithError("the held key shows no picture");
    const StreamStats before = stream ? stream->stats() : StreamStats{};
    const double cpuBefore = bench::processCpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    double sum = 0;
    for (int t = 0; t < TIMED_TICKS; ++t) {
      const double ms = tick(none, offerMs);
      if (ms < 0) return state.SkipWithError(render.error().c_str());
      ticks.push_back(ms);
      offerSum += offerMs;
      sum += ms;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    cpuShare = (bench::processCpuSeconds() - cpuBefore) / wall;
    if (stream) {
      const StreamStats after = stream->stats();
      sent.picturesSent = after.picturesSent - before.picturesSent;
      sent.picturesDropped = after.picturesDropped - before.picturesDropped;
      stream->stop();
    }
    state.SetIterationTime(sum / TIMED_TICKS / 1000.0);
  }
  bench::setTickCounters(state, ticks);
  state.counters["offer_us"] = 1000.0 * offerSum / double(ticks.size());
  state.counters["cpu_percent"] = 100.0 * cpuShare;
  if (width != 0) {
    state.counters["sent"] = double(sent.picturesSent);
    state.counters["dropped"] = double(sent.picturesDropped);
  }
}

BENCHMARK(BM_frameTick)
    ->Arg(0)
    ->Arg(640)
    ->Arg(1280)
    ->Arg(0)
    ->Arg(640)
    ->Arg(1280)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
