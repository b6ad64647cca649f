// The keymap's poll in a frame tick, with two key records a tick (Ctrl down
// and up: key handling without clips), bare, and recording a take, to show
// what keeping every performance costs the frame tick.
#include <benchmark/benchmark.h>

#include <memory>

#include "backends/headless/memory_keyboard.h"
#include "perform/dik_codes.h"
#include "perform/keymap.h"
#include "takes/take.h"
#include "takes/take_recorder.h"
#include "platform/clock.h"
#include "support/recording_window.h"

namespace {

struct Poll {
  platform::memory::MemoryInputBackend input;
  platform::memory::RecordingWindow window;
  platform::ManualClock clock;
  Keymap keymap;
  int instance = 0;

  Poll() {
    input.setClock(&clock);
    keymap.installPresets();
    keymap.clock = &clock;
    keymap.openKeyboard(&instance, &window, &input);
  }
  void tick() {
    clock.ms += 16;
    input.keyDown(DIK_LCONTROL);
    input.keyUp(DIK_LCONTROL);
    keymap.poll();
  }
};

void pollTwoRecords(benchmark::State& state) {
  Poll poll;
  for (auto _ : state) poll.tick();
  benchmark::DoNotOptimize(poll.keymap.effectCount);
}
BENCHMARK(pollTwoRecords);

void pollTwoRecordsRecording(benchmark::State& state) {
  Poll poll;
  TakeRecorder recorder;
  recorder.begin(poll.keymap, "bench.kmp", 0, true, SyncOptions());
  poll.keymap.recorder = &recorder;
  int64_t ticks = 0;
  for (auto _ : state) {
    poll.tick();
    // A take of about 28 minutes at 60 Hz, then a new one (not timed).
    if (++ticks % 100000 == 0) {
      state.PauseTiming();
      Take take;
      recorder.finish(take);
      recorder.begin(poll.keymap, "bench.kmp", 0, true, SyncOptions());
      state.ResumeTiming();
    }
  }
  poll.keymap.recorder = nullptr;
}
BENCHMARK(pollTwoRecordsRecording);

}  // namespace

BENCHMARK_MAIN();
