// perform_demo: a performance on the real SDL display and keyboard, without
// the editor. The clip keys Q, W and E hold moving test pictures (or give
// clip files with --clip); every key record read and every change of the
// layers, effects and blend mode is written to the log. Closing the window
// (or Alt+F4) ends it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "backends/ffmpeg/ffmpeg_clip_backend.h"
#include "backends/sdl/sdl_display.h"
#include "backends/sdl/sdl_events.h"
#include "backends/sdl/sdl_full_screen_window.h"
#include "backends/sdl/sdl_keyboard.h"
#include "demo_patterns.h"
#include "logging_input.h"
#include "perform/dik_codes.h"
#include "perform/keymap.h"
#include "platform/display.h"
#include "platform/services.h"
#include "platform/surface.h"
#include "platform/video_stream.h"
#include "support/memory_clips.h"
#include "video/stage.h"
#include "video/tick_stats.h"
#include "x11_window_id.h"

namespace {

void usage() {
  std::fprintf(stderr,
               "usage: perform_demo [--frames N] [--software] [--no-vsync] [--rgb555] [--at X,Y]\n"
               "                    [--fill whole|height|screen] [--no-pacing] [--clip CODE=FILE]... [--log FILE]\n"
               "  --frames N       stop after N frames (default: run until the window is closed)\n"
               "  --software       the software renderer even where an accelerated one exists\n"
               "  --no-vsync       present without waiting for the display\n"
               "  --rgb555         surfaces in RGB555 instead of RGB565\n"
               "  --at X,Y         cover the screen holding that desktop point\n"
               "  --fill F         whole pixels (default), fill the height, or fill the screen\n"
               "  --no-pacing      tick as fast as the flip allows, also where it does not wait\n"
               "  --clip CODE=FILE put a clip file on a key (DIK code, decimal or 0x hex)\n"
               "  --log FILE       write key records and state changes there (default: stdout)\n");
}

// Sends clip paths starting with "pattern:" to the generated clips and every
// other path to the clip files.
class DemoClips : public platform::ClipBackend {
 public:
  DemoClips() {
    platform::StreamInfo info;
    // Rate over scale is 25 / 1 frames a second.
    info.dwScale = 1;
    info.dwRate = 25;
    info.dwLength = demo::PATTERN_FRAMES;
    // The lambda copies p, so each clip keeps its own pattern number after the loop moves on.
    for (int p = 0; p < 3; ++p)
      patterns_.addClip("pattern:" + std::to_string(p), info, [p](uint32_t n) { return demo::patternFrame(p, n); });
  }
  std::unique_ptr<platform::VideoStream> openStream(const std::string& path) override {
    // rfind with position 0 can match only at the start, so a file path with "pattern:" further in
    // still goes to the clip files.
    if (path.rfind("pattern:", 0) == 0) return patterns_.openStream(path);
    return platform::ffmpeg::ffmpegClipBackend()->openStream(path);
  }

 private:
  platform::memory::MemoryClips patterns_;
};

// Gives the state of the keymap as one line of text. main compares these lines to find changes, so
// a field left out here would change without being logged. Layers 0x10 and 0x11 with no effects
// begin "layers 0x10 0x11 effects blend".
std::string describe(const Keymap& keymap) {
  char part[32];
  std::string text = "layers";
  // The second bound keeps the read inside the list even if the count is larger than its capacity.
  for (uint32_t i = 0; i < keymap.layerCount && i < KEY_LIST_SIZE; ++i) {
    std::snprintf(part, sizeof part, " 0x%02X", keymap.layerList[i]);
    text += part;
  }
  text += " effects";
  for (uint32_t i = 0; i < keymap.effectCount && i < KEY_LIST_SIZE; ++i) {
    std::snprintf(part, sizeof part, " 0x%02X", keymap.effectList[i]);
    text += part;
  }
  std::snprintf(part, sizeof part, " blend 0x%03X level %u bank %d", static_cast<unsigned>(keymap.blendMode),
                static_cast<unsigned>(keymap.level), keymap.currentBank);
  return text + part;
}

}  // namespace

int main(int argc, char** argv) {
  long frameLimit = 0;
  platform::sdl::SdlDisplayOptions options;
  int atX = 0;
  int atY = 0;
  std::vector<std::pair<uint8_t, std::string>> clipFiles;
  const char* logPath = nullptr;
  bool pacing = true;
  platform::PictureFill fill = platform::PictureFill::WholePixels;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // An option that needs a value but comes last matches none of its branches, so it ends in the
    // final else with the usage text and exit code 2.
    bool hasValue = i + 1 < argc;
    if (arg == "--frames" && hasValue) {
      // Text that is not a number becomes 0, which means no limit, as a negative number does.
      frameLimit = std::strtol(argv[++i], nullptr, 10);
    } else if (arg == "--software") {
      options.software = true;
    } else if (arg == "--no-vsync") {
      options.vsync = false;
    } else if (arg == "--no-pacing") {
      pacing = false;
    } else if (arg == "--fill" && hasValue) {
      std::string value = argv[++i];
      if (value == "whole") {
        fill = platform::PictureFill::WholePixels;
      } else if (value == "height") {
        fill = platform::PictureFill::FillHeight;
      } else if (value == "screen") {
        fill = platform::PictureFill::FillScreen;
      } else {
        usage();
        return 2;
      }
    } else if (arg == "--rgb555") {
      options.greenMask = platform::GREEN_MASK_555;
    } else if (arg == "--at" && hasValue) {
      if (std::sscanf(argv[++i], "%d,%d", &atX, &atY) != 2) {
        usage();
        return 2;
      }
    } else if (arg == "--clip" && hasValue) {
      std::string value = argv[++i];
      size_t eq = value.find('=');
      // Base 0 accepts both forms: "16=a.avi" and "0x10=a.avi" name the same key. A missing "="
      // gives code 0, which the range check rejects along with anything that would not fit in the
      // uint8_t below.
      long code = eq == std::string::npos ? 0 : std::strtol(value.substr(0, eq).c_str(), nullptr, 0);
      if (code <= 0 || code > 255) {
        usage();
        return 2;
      }
      // Only the first "=" separates, so the path may contain more of them.
      clipFiles.emplace_back(static_cast<uint8_t>(code), value.substr(eq + 1));
    } else if (arg == "--log" && hasValue) {
      logPath = argv[++i];
    } else {
      usage();
      return 2;
    }
  }
  // The log is opened after all options are read, because "w" empties an existing file and a
  // mistyped command should not cost the earlier log.
  std::FILE* log = logPath ? std::fopen(logPath, "w") : stdout;
  if (!log) {
    std::perror(logPath);
    return 1;
  }

  // These objects are declared before the services that point to them. Destruction runs in
  // reverse, so the services are uninstalled while the backends still exist.
  DemoClips clips;
  platform::sdl::SdlDisplayBackend display(options);
  platform::sdl::SdlInputBackend sdlInput;
  demo::LoggingInputBackend input(sdlInput, log);
  platform::ScopedServices installed({.clips = &clips, .display = &display, .input = &input});

  auto window = std::make_unique<platform::sdl::SdlFullScreenWindow>(atX, atY);
  if (!window->valid()) {
    std::fprintf(stderr, "perform_demo: no SDL video: %s\n", SDL_GetError());
    return 1;
  }
  bool running = true;
  // The handler only clears the flag; the teardown is left to the code after the loop, outside the
  // event handling.
  window->setCloseHandler([&running] { running = false; });
  // The stage on the window, as the program's performance has it, without the
  // editor's MIDI and takes.
  StageTarget target;
  // The target holds plain pointers and owns nothing, so the display, input and window must last
  // until endPerformance. The window object serves as both instance and window handle.
  target.display = &display;
  target.input = &input;
  target.instance = window.get();
  target.window = window.get();

  auto stage = std::make_unique<Stage>();
  Keymap keymap;
  keymap.installPresets();
  keymap.assignClip(DIK_Q, "pattern:0");
  keymap.assignClip(DIK_W, "pattern:1");
  keymap.assignClip(DIK_E, "pattern:2");
  // Files from the command line are assigned after the built-in patterns, so a --clip for 0x10 is
  // the last assignment to Q.
  for (auto& [code, path] : clipFiles) keymap.assignClip(code, path);

  // Set before beginPerformance so that the choice is in place when the stage sets itself up.
  stage->pictureFill = fill;
  stage->beginPerformance(&keymap, target);
  // A failed setup is reported but does not end the program: the loop below still runs until the
  // window closes or the frame limit is reached, and the exit code stays 0.
  if (!stage->fullScreen || !stage->surfacesCreated) {
    std::fprintf(stderr, "perform_demo: the display could not be set up\n");
  } else {
    platform::Rect screen = window->screenBounds();
    unsigned long xWindow = demo::x11WindowId(window->sdlWindow());
    // The paced value is a whole number of ticks a second, rounded down: an interval of 16667
    // microseconds prints 59. It is 0 when the stage is not paced, and the interval is then not
    // used as a divisor. The flush lets a program that waits for this line go on at once.
    std::fprintf(log, "ready renderer %s screen %dx%d mode %dx%d window 0x%lx paced %d\n",
                 platform::sdl::rendererName(*window).c_str(), screen.right - screen.left,
                 screen.bottom - screen.top, stage->backBuffer->width(), stage->backBuffer->height(), xWindow,
                 stage->paced() ? 1000000 / static_cast<int>(stage->refreshIntervalUs()) : 0);
    std::fflush(log);
  }

  // The starting state is the baseline and is not logged itself; the first frame line appears at
  // the first change from it.
  std::string last = describe(keymap);
  for (long frame = 0; running && (frameLimit <= 0 || frame < frameLimit); ++frame) {
    // Waiting comes before the event pump, so that input arriving during the wait is already seen
    // by this frame.
    if (pacing) stage->waitForNextTick();
    platform::sdl::pumpEvents();
    // Tested again because the pump may have run the close handler; without this, one more frame
    // would be worked on after the close.
    if (!running) break;
    stage->idle();
    // Taken after idle, so a change made during this frame is logged under its number. Frames
    // count from 0.
    std::string now = describe(keymap);
    if (now != last) {
      std::fprintf(log, "frame %ld %s\n", frame, now.c_str());
      std::fflush(log);
      last = now;
    }
    if (!stage->fullScreen) SDL_Delay(10);  // nothing is drawn: do not spin
  }

  // Only a performance that showed frames has anything to tell.
  if (stage->fullScreen && stage->surfacesCreated) std::fprintf(stderr, "%s\n", tickSummary(stage->tickStats()).c_str());
  // The performance must end before the window goes, since the stage was given plain pointers to
  // it. The keymap is a local of main and outlives both.
  stage->endPerformance(&keymap);
  window.reset();
  stage.reset();
  // Written after the teardown, so its presence in the log shows that the window and stage were
  // destroyed without a crash.
  std::fprintf(log, "closed\n");
  // stdout was not opened here and is left open.
  if (log != stdout) std::fclose(log);
  return 0;
}
