#include <charconv>
#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "command_line.h"
#include "platform/clock.h"
#include "platform/memory/memory_display.h"
#include "platform/memory/memory_keyboard.h"
#include "platform/surface.h"
#include "platform/video_encoder.h"
#include "progress_bar.h"
#include "render/event_script.h"
#include "render/performance_renderer.h"
#include "render/raw_picture_writer.h"
#include "render/video_picture_writer.h"
#include "tool_commands.h"
#include "tool_environment.h"
#include "usage.h"

namespace {

constexpr int MAX_FPS = 1000;

// Whether two output names are one file: "a", "./a", "b/../a" and a link to
// a are all the same.
bool sameOutput(const std::string& a, const std::string& b) {
  auto normal = [](const std::string& name) {
    std::error_code failed;
    std::filesystem::path absolute = std::filesystem::absolute(name, failed);
    if (failed) return std::filesystem::path(name).lexically_normal();
    std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, failed);
    return failed ? absolute.lexically_normal() : resolved;
  };
  return normal(a) == normal(b);
}
constexpr int EXIT_INTERRUPTED = 130;

volatile std::sig_atomic_t g_interrupted = 0;

void onInterrupt(int) { g_interrupted = 1; }

// Ctrl-C or a kill between two ticks ends the render cleanly: the half-made
// outputs are removed and the files they were to replace stay as they were.
class InterruptGuard {
 public:
  InterruptGuard() {
    g_interrupted = 0;
    previousInt_ = std::signal(SIGINT, onInterrupt);
    previousTerm_ = std::signal(SIGTERM, onInterrupt);
  }
  virtual ~InterruptGuard() {
    std::signal(SIGINT, previousInt_);
    std::signal(SIGTERM, previousTerm_);
  }

 private:
  void (*previousInt_)(int);
  void (*previousTerm_)(int);
};

uint64_t parseCount(const std::string& option, const std::string& text, uint64_t low, uint64_t high) {
  uint64_t value = 0;
  auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || status != std::errc() || end != text.data() + text.size() || value < low || value > high)
    throw UsageError("render", "--" + option + " wants a whole number from " + std::to_string(low) + " to " +
                                   std::to_string(high) + ", got \"" + text + "\"");
  return value;
}

struct RenderRequest {
  std::string keymap;
  std::string events;
  uint32_t frames = 0;
  int fps = 60;
  uint32_t greenMask = platform::GREEN_MASK_565;
  std::string raw;
  std::string video;
};

RenderRequest readRequest(const CommandLine& line) {
  if (!line.positional.empty()) throw UsageError("render", "unexpected argument " + line.positional[0]);
  RenderRequest request;
  bool present = false;
  request.keymap = singleOption("render", line, "keymap", &present);
  if (!present) throw UsageError("render", "--keymap FILE.kmp is required");
  request.events = singleOption("render", line, "events", &present);
  if (!present) throw UsageError("render", "--events FILE is required");
  std::string frames = singleOption("render", line, "frames", &present);
  if (!present) throw UsageError("render", "--frames N is required");
  std::string fps = singleOption("render", line, "fps", &present);
  if (present) request.fps = static_cast<int>(parseCount("fps", fps, 1, MAX_FPS));
  // The program clock is a signed 32-bit count of milliseconds.
  uint64_t maxFrames = static_cast<uint64_t>(INT32_MAX) * static_cast<uint64_t>(request.fps) / 1000;
  request.frames = static_cast<uint32_t>(parseCount("frames", frames, 1, std::min<uint64_t>(maxFrames, UINT32_MAX)));
  std::string format = singleOption("render", line, "format", &present);
  if (present) {
    if (format == "rgb565")
      request.greenMask = platform::GREEN_MASK_565;
    else if (format == "rgb555")
      request.greenMask = platform::GREEN_MASK_555;
    else
      throw UsageError("render", "--format is rgb565 or rgb555, not \"" + format + "\"");
  }
  bool haveRaw = false;
  bool haveVideo = false;
  request.raw = singleOption("render", line, "raw", &haveRaw);
  request.video = singleOption("render", line, "video", &haveVideo);
  if (!haveRaw && !haveVideo) throw UsageError("render", "give --raw OUT or --video OUT (or both)");
  if ((haveRaw && request.raw.empty()) || (haveVideo && request.video.empty()))
    throw UsageError("render", "empty output file name");
  if (haveRaw && haveVideo && sameOutput(request.raw, request.video))
    throw UsageError("render", "--raw and --video name the same file");
  return request;
}

}  // namespace

int runRenderCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CommandLine line = parseCommandLine("render", args, {"keymap", "events", "frames", "fps", "format", "raw", "video"});
  if (line.help) {
    out << usageText("render");
    return 0;
  }
  RenderRequest request = readRequest(line);

  EventScript script;
  {
    std::ifstream events(request.events);
    if (!events) {
      err << "velvamix-tool render: " << request.events << ": cannot be read\n";
      return 1;
    }
    std::string error;
    if (!parseEventScript(events, script, error)) {
      err << "velvamix-tool render: " << request.events << ": " << error << '\n';
      return 1;
    }
  }

  std::string error;
  // The clips, the screen-less display and keyboard, and the encoders.
  ToolEnvironment environment(&toolClipBackend());
  platform::memory::MemoryDisplayBackend display;
  display.setGreenMask(request.greenMask);
  display.setKeptFrames(0);
  platform::ManualClock clock;
  platform::memory::MemoryInputBackend keyboard;
  keyboard.setClock(&clock);
  PerformanceRenderer renderer(display, keyboard, clock, request.fps);
  if (!renderer.start(request.keymap, error)) {
    err << "velvamix-tool render: " << error << '\n';
    return 1;
  }
  std::optional<RawPictureWriter> raw;
  std::optional<VideoPictureWriter> video;
  if (!request.raw.empty()) {
    raw.emplace();
    if (!raw->open(request.raw, error)) {
      err << "velvamix-tool render: " << error << '\n';
      return 1;
    }
  }
  if (!request.video.empty()) {
    video.emplace();
    if (!video->open(request.video, request.fps, error)) {
      err << "velvamix-tool render: " << error << '\n';
      return 1;
    }
  }

  InterruptGuard interrupts;
  ProgressBar progress(err, request.frames, standardErrorIsTerminal());
  for (uint32_t k = 0; k < request.frames; ++k) {
    if (g_interrupted) {
      progress.finish();
      err << "velvamix-tool render: interrupted at frame " << k << "; nothing written\n";
      return EXIT_INTERRUPTED;
    }
    EventScript::Range range = script.frameRange(k);
    const ScriptedKeyEvent* events = script.events.data();
    if (!renderer.tick(k, events + range.first, events + range.last, error) ||
        (raw && !raw->write(renderer.picture().data(), error)) ||
        (video && !video->write(renderer.picture().data(), renderer.greenMask(), error))) {
      progress.finish();
      err << "velvamix-tool render: " << error << '\n';
      return 1;
    }
    progress.update(k + 1);
  }
  if ((raw && !raw->finish(error)) || (video && !video->finish(error))) {
    progress.finish();
    err << "velvamix-tool render: " << error << '\n';
    return 1;
  }
  progress.finish();
  return 0;
}
