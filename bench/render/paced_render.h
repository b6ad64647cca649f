#pragma once
// One render on its own headless stage, ticking at 60 Hz of wall time, for
// the benches that time the frame tick as a live performance runs it: only
// the ticks are timed, and what the program does between ticks (work of its
// own threads) has the rest of each 16.7 ms.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "backends/headless/memory_headless_stage.h"
#include "platform/surface.h"
#include "render/performance_renderer.h"

namespace bench {

constexpr int PACED_FPS = 60;

// The CPU time of the whole process so far (every thread's), in seconds.
inline double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The mean, median, 99th percentile and longest of the timed ticks' lengths
// (ms) as the benchmark's counters.
inline void setTickCounters(benchmark::State& state, std::vector<double> ticks) {
  if (ticks.empty()) return;
  std::sort(ticks.begin(), ticks.end());
  state.counters["mean_tick_ms"] = std::accumulate(ticks.begin(), ticks.end(), 0.0) / double(ticks.size());
  state.counters["median_tick_ms"] = ticks[ticks.size() / 2];
  state.counters["p99_tick_ms"] = ticks[ticks.size() * 99 / 100];
  state.counters["longest_tick_ms"] = ticks.back();
}

class PacedRender {
 public:
  explicit PacedRender(const std::string& keymap)
      : stage_(platform::memory::makeHeadlessStage(platform::GREEN_MASK_565)),
        renderer_(std::make_unique<PerformanceRenderer>(*stage_.display, *stage_.keyboard, *stage_.clock, PACED_FPS)) {
    started_ = renderer_->start(keymap, error_);
    next_ = Clock::now();
  }
  PacedRender(const PacedRender&) = delete;
  PacedRender& operator=(const PacedRender&) = delete;

  bool started() const { return started_; }
  // Whether the last tick showed anything but black: a clip played.
  bool showsAPicture() const {
    const auto& picture = renderer_->picture();
    return std::any_of(picture.begin(), picture.end(), [](uint16_t p) { return p != 0; });
  }
  const std::string& error() const { return error_; }
  // The last tick's picture (320x240, in the stage's RGB565).
  const std::vector<uint16_t>& picture() const { return renderer_->picture(); }

  // Waits for the next tick's time, then runs the tick; its length in ms,
  // or a negative number when the tick failed.
  double tick(const std::vector<ScriptedKeyEvent>& events) {
    next_ += std::chrono::microseconds(1000000 / PACED_FPS);
    std::this_thread::sleep_until(next_);
    const auto begin = Clock::now();
    const bool ok = renderer_->tick(k_++, events.data(), events.data() + events.size(), error_);
    const auto end = Clock::now();
    if (!ok) return -1;
    // A tick late on its own time does not shorten the next tick's rest.
    next_ = std::max(next_, end);
    return std::chrono::duration<double, std::milli>(end - begin).count();
  }

 private:
  using Clock = std::chrono::steady_clock;
  platform::HeadlessStage stage_;
  std::unique_ptr<PerformanceRenderer> renderer_;
  std::string error_;
  bool started_ = false;
  uint32_t k_ = 0;
  Clock::time_point next_;
};

}  // namespace bench
