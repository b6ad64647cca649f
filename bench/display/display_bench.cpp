// The frame tick of a performance with three MJPEG layers playing, on SDL's
// software renderer without vsync: the whole tick (poll, mix, copy to the
// back buffer, present), the tick without the present, and the present
// alone. The video driver is SDL's choice (x11 under a display, else set
// SDL_VIDEODRIVER=dummy). Needs the ffmpeg command to make the clips.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <SDL.h>

#include "backends/ffmpeg/ffmpeg_clip_backend.h"
#include "backends/sdl/sdl_display.h"
#include "backends/sdl/sdl_full_screen_window.h"
#include "backends/sdl/sdl_keyboard.h"
#include "perform/dik_codes.h"
#include "perform/keymap.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "platform/surface.h"
#include "video/mixer.h"
#include "video/stage.h"

namespace {

namespace fs = std::filesystem;

// Three 320x240 MJPEG clips of 50 frames, made once per run.
std::string makeClip(const fs::path& dir, const char* name, const char* source) {
  fs::path path = dir / name;
  std::string command = std::string("ffmpeg -loglevel error -y -f lavfi -i ") + source +
                        "=size=320x240:rate=25 -frames:v 50 -c:v mjpeg -q:v 3 -pix_fmt yuvj420p '" +
                        path.string() + "'";
  if (std::system(command.c_str()) != 0) return "";
  return path.string();
}

// One performance set up for the whole run: Q, W and E held, self key.
struct Performance {
  platform::sdl::SdlDisplayOptions options;
  std::unique_ptr<platform::sdl::SdlDisplayBackend> display;
  platform::sdl::SdlInputBackend input;
  std::unique_ptr<platform::sdl::SdlFullScreenWindow> window;
  platform::ManualClock clock;
  std::unique_ptr<platform::ScopedServices> services;  // goes before what it names
  std::unique_ptr<Keymap> keymapHeld;
  std::unique_ptr<Stage> stage;
  bool ready = false;
  std::string error;

  Performance() {
    fs::path dir = fs::temp_directory_path() / "velvamix_display_bench";
    fs::create_directories(dir);
    std::string clips[3] = {makeClip(dir, "bars.avi", "smptebars"), makeClip(dir, "test.avi", "testsrc"),
                            makeClip(dir, "colour.avi", "rgbtestsrc")};
    for (auto& c : clips) {
      if (c.empty()) {
        error = "could not make the MJPEG clips with ffmpeg";
        return;
      }
    }
    options.software = true;
    options.vsync = false;
    display = std::make_unique<platform::sdl::SdlDisplayBackend>(options);
    services = std::make_unique<platform::ScopedServices>(platform::Services{.clips = platform::ffmpeg::ffmpegClipBackend(),
                                                                             .display = display.get(),
                                                                             .input = &input,
                                                                             .programClock = &clock});
    window = std::make_unique<platform::sdl::SdlFullScreenWindow>();
    if (!window->valid()) {
      error = std::string("no SDL video: ") + SDL_GetError();
      return;
    }
    StageTarget target;
    target.display = display.get();
    target.input = &input;
    target.instance = window.get();
    target.window = window.get();
    stage = std::make_unique<Stage>();
    keymapHeld = std::make_unique<Keymap>();
    Keymap& keymap = *keymapHeld;
    keymap.installPresets();
    keymap.assignClip(DIK_Q, clips[0]);
    keymap.assignClip(DIK_W, clips[1]);
    keymap.assignClip(DIK_E, clips[2]);
    stage->beginPerformance(&keymap, target);
    if (!stage->fullScreen || !stage->surfacesCreated) {
      error = "the display could not be set up";
      return;
    }
    keymap.keyDown(DIK_Q);
    keymap.keyDown(DIK_W);
    keymap.keyDown(DIK_E);
    if (keymap.layerCount != 3) {
      error = "the three layers do not play";
      return;
    }
    ready = true;
  }

  ~Performance() {
    if (stage) stage->endPerformance(keymapHeld.get());
    stage.reset();
    keymapHeld.reset();
    window.reset();
  }

  // Real-time playback at 60 frames a second shows a new clip frame about
  // every 2.4 ticks; newFrames makes every tick decode one per layer.
  void advance(bool newFrames) { clock.ms += newFrames ? 40 : 16; }
};

Performance& performance() {
  static Performance p;
  return p;
}

bool skipUnlessReady(benchmark::State& state) {
  if (performance().ready) return false;
  state.SkipWithError(performance().error.c_str());
  return true;
}

void label(benchmark::State& state) {
  platform::Rect screen = performance().window->screenBounds();
  state.SetLabel(std::string(SDL_GetCurrentVideoDriver()) + " " +
                 platform::sdl::rendererName(*performance().window) + " " +
                 std::to_string(screen.right - screen.left) + "x" + std::to_string(screen.bottom - screen.top));
}

void frameTick(benchmark::State& state, bool newFrames) {
  if (skipUnlessReady(state)) return;
  Performance& p = performance();
  for (auto _ : state) {
    p.advance(newFrames);
    p.stage->frameTick();
  }
  state.SetItemsProcessed(state.iterations());  // items per second = frames per second
  label(state);
}

void BM_frameTick_threeMjpegLayers_realTime(benchmark::State& state) { frameTick(state, false); }
void BM_frameTick_threeMjpegLayers_newFrameEveryTick(benchmark::State& state) { frameTick(state, true); }

// Everything the tick does before the flip: poll, mix, copy to the back buffer.
void BM_frameTick_withoutPresent_newFrameEveryTick(benchmark::State& state) {
  if (skipUnlessReady(state)) return;
  Performance& p = performance();
  Stage& stage = *p.stage;
  for (auto _ : state) {
    p.advance(true);
    stage.mixer->pollInput();
    stage.mixer->mixFrame();
    uint32_t n = stage.mixer->resultCount;
    stage.backBuffer->blt(*stage.layerSurfaces[n > 0 ? n - 1 : 0]);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  label(state);
}

void BM_present(benchmark::State& state) {
  if (skipUnlessReady(state)) return;
  for (auto _ : state) performance().stage->primarySurface->flip();
  state.SetItemsProcessed(state.iterations());
  label(state);
}

BENCHMARK(BM_frameTick_threeMjpegLayers_realTime)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_frameTick_threeMjpegLayers_newFrameEveryTick)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_frameTick_withoutPresent_newFrameEveryTick)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_present)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
