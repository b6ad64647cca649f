// The keymap's poll in a frame tick, with two key records a tick (Ctrl down
// and up: key handling without clips), bare, recording a take, and recording
// on a running beat clock, to show what keeping every performance and
// following the beat cost the frame tick.
#include <benchmark/benchmark.h>

#include <memory>

#include "backends/headless/memory_keyboard.h"
#include "beat/beat_clock.h"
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

// The same with the program's beat clock running (tapped to 120 BPM): each
// tick reads its beat and the recorder compares it with the last one kept.
void pollTwoRecordsRecordingOnTheBeat(benchmark::State& state) {
  Poll poll;
  BeatClock beat;
  beat.setSource(TempoSource::TAP);
  beat.tap(0);
  beat.tap(500000);
  poll.keymap.beatClock = &beat;
  TakeRecorder recorder;
  recorder.begin(poll.keymap, "bench.kmp", 0, true, SyncOptions{true, true, true, 4});
  poll.keymap.recorder = &recorder;
  int64_t ticks = 0;
  for (auto _ : state) {
    poll.tick();
    if (++ticks % 100000 == 0) {
      state.PauseTiming();
      Take take;
      recorder.finish(take);
      recorder.begin(poll.keymap, "bench.kmp", 0, true, SyncOptions{true, true, true, 4});
      state.ResumeTiming();
    }
  }
  benchmark::DoNotOptimize(poll.keymap.beat.periodUs);
  poll.keymap.recorder = nullptr;
  poll.keymap.beatClock = nullptr;
}
BENCHMARK(pollTwoRecordsRecordingOnTheBeat);

}  // namespace

BENCHMARK_MAIN();
