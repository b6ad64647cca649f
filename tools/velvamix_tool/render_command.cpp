/*
 * Runs the render subcommand, which turns a take, or a keymap with an event script, into raw
 * pictures, a video file or a live stream. readRequest settles the options first and throws
 * UsageError for wrong ones. Then the input is read and a RenderOrder is filled in for
 * renderPerformance, with ToolProgress passing a received signal on as a cancel. The status is 0
 * when done, 1 after a failure, and 128 plus the signal's number when a signal stopped the work.
 */
#include <array>
#include <charconv>
#include <climits>
#include <csignal>
#include <filesystem>
#include <optional>
#include <sstream>
#include <system_error>

#include "backends/headless/memory_headless_stage.h"
#include "command_line.h"
#include "files/file.h"
#include "platform/clock.h"
#include "platform/headless_stage.h"
#include "platform/printable_text.h"
#include "platform/services.h"
#include "platform/surface.h"
#include "platform/termination_signals.h"
#include "platform/video_encoder.h"
#include "progress_bar.h"
#include "render/event_script.h"
#include "render/render_job.h"
#include "render/render_length.h"
#include "render/render_texts.h"
#include "render/take_stream_sound.h"
#include "stream/stream_choice.h"
#include "takes/take_file.h"
#include "tool_commands.h"
#include "tool_environment.h"
#include "tool_stream.h"
#include "usage.h"

namespace {

constexpr int MAX_FPS = 1000;

// Whether two output names are one file: "a", "./a", "b/../a" and a link to
// a are all the same.
bool sameOutput(const std::string& a, const std::string& b) {
  auto normal = [](const std::string& name) {
    std::error_code failed;
    std::filesystem::path absolute = std::filesystem::absolute(name, failed);
    // Without an absolute path the names can be compared only as they are spelled, with "." and
    // ".." worked out.
    if (failed) return std::filesystem::path(name).lexically_normal();
    // weakly_canonical follows links in the part of the path that exists and takes the rest as
    // written, so it also works for an output that has yet to be created.
    std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, failed);
    return failed ? absolute.lexically_normal() : resolved;
  };
  return normal(a) == normal(b);
}
// The shell's status for a process ended by signo.
constexpr int EXIT_BY_SIGNAL = 128;

// Both bounds are included. The whole text must be digits: "60fps" stops before its end, and "-1"
// fails because from_chars takes no minus sign for an unsigned value.
uint64_t parseCount(const std::string& option, const std::string& text, uint64_t low, uint64_t high) {
  uint64_t value = 0;
  auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || status != std::errc() || end != text.data() + text.size() || value < low || value > high)
    throw UsageError("render", "--" + option + " wants a whole number from " + std::to_string(low) + " to " +
                                   std::to_string(high) + ", got \"" + text + "\"");
  return value;
}

// The options after checking, before a file is opened. Either take is set, or keymap and events
// are; raw and video may both be set.
struct RenderRequest {
  std::string keymap;
  std::string events;
  std::string take;
  uint32_t frames = 0;  // 0: a take's own length
  int fps = 60;
  uint32_t greenMask = platform::GREEN_MASK_565;
  std::string raw;
  std::string video;
  bool withSound = true;
  // --video is an address to stream to; with --size (0: the remembered) and
  // whether --fps was given.
  bool stream = false;
  int streamWidth = 0;
  bool haveFps = false;
};

// The width alone is enough to return, since the three sizes are all 4:3: 640 goes with 640 * 3 /
// 4 = 480. The text must match exactly, so "0640x480" is refused.
int streamWidth(const std::string& size) {
  for (int width : {320, 640, 1280})
    if (size == std::to_string(width) + "x" + std::to_string(width * 3 / 4)) return width;
  throw UsageError("render", "--size is 320x240, 640x480 or 1280x960, not \"" + size + "\"");
}

// The order of the steps matters: the limit for --frames depends on --fps, and whether --size is
// allowed depends on --video. The first conflict found is thrown, so a returned request is
// consistent.
RenderRequest readRequest(const CommandLine& line) {
  if (!line.positional.empty()) throw UsageError("render", "unexpected argument " + printablePath(line.positional[0]));
  RenderRequest request;
  bool present = false;
  bool haveKeymap = false;
  bool haveEvents = false;
  bool haveTake = false;
  request.keymap = singleOption("render", line, "keymap", &haveKeymap);
  request.events = singleOption("render", line, "events", &haveEvents);
  request.take = singleOption("render", line, "take", &haveTake);
  if (haveTake && (haveKeymap || haveEvents))
    throw UsageError("render", "--take comes in place of --keymap and --events");
  if (!haveTake && !haveKeymap) throw UsageError("render", "--keymap FILE.kmp is required (or --take FILE)");
  if (!haveTake && !haveEvents) throw UsageError("render", "--events FILE is required");
  std::string frames = singleOption("render", line, "frames", &present);
  if (!present && !haveTake) throw UsageError("render", "--frames N is required");
  // present is reused by the next singleOption call, so the answer for --frames is kept here until
  // --fps is known.
  const bool haveFrames = present;
  std::string fps = singleOption("render", line, "fps", &present);
  if (present) request.fps = static_cast<int>(parseCount("fps", fps, 1, MAX_FPS));
  request.haveFps = present;
  // The program clock is a signed 32-bit count of milliseconds.
  uint64_t maxFrames = static_cast<uint64_t>(INT32_MAX) * static_cast<uint64_t>(request.fps) / 1000;
  // At 60 fps maxFrames is 2147483647 * 60 / 1000 = 128849018, which keeps the time of each tick
  // within the clock's range. Without --frames the count stays 0, which only a take may have at
  // this point.
  if (haveFrames)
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
  // An option given with an empty value is caught here, because an empty name in the request later
  // means that the output is not wanted.
  if ((haveRaw && request.raw.empty()) || (haveVideo && request.video.empty()))
    throw UsageError("render", "empty output file name");
  for (const CommandLine::Option& option : line.options)
    if (option.name == "no-sound") request.withSound = false;
  // The scheme of the address alone decides between a stream and a file; there is no option for
  // it.
  request.stream = haveVideo && isStreamScheme(request.video);
  std::string size = singleOption("render", line, "size", &present);
  if (present && !request.stream) throw UsageError("render", "--size is for a stream (--video rtmp://, srt:// or udp://)");
  if (present) request.streamWidth = streamWidth(size);
  // Two outputs written to one file would spoil each other. A stream address is no file name, so
  // it is left out of the comparison.
  if (haveRaw && haveVideo && !request.stream && sameOutput(request.raw, request.video))
    throw UsageError("render", "--raw and --video name the same file");
  return request;
}

// The terminal's progress bar, and Ctrl-C, a kill or a hang-up between two
// ticks: the half-made outputs are then removed and the files they were to
// replace stay as they were.
class ToolProgress : public RenderProgress {
 public:
  // Away from a terminal the bar is off altogether, so a log holds just the messages.
  ToolProgress(std::ostream& err, uint32_t total)
      : bar_(err, total, standardErrorProgress(ProgressOutput::NONE), ProgressBar::Figure::COUNT, "frames") {}
  // The second argument is not needed, since the bar got its total when it was made. The count is
  // kept for the messages that say at which frame the render stopped.
  void framesDone(uint32_t done, uint32_t) override {
    done_ = done;
    bar_.update(done);
  }
  bool cancelled() override { return platform::TerminationSignals::received() != 0; }
  // Only stored: runRenderCommand prints it once the bar has ended its line, so that the warning
  // does not land in the middle of the bar.
  void soundLeftOut(const std::string& problem) override { soundProblem_ = problem; }
  void finish() { bar_.finish(); }
  uint32_t done() const { return done_; }
  const std::string& soundProblem() const { return soundProblem_; }

 private:
  ProgressBar bar_;
  uint32_t done_ = 0;
  std::string soundProblem_;
};

// The take's sound (unless --no-sound) and the stream, once live; null when
// it could not go live (said on err) or a signal came.
std::unique_ptr<ToolStream> startStream(const platform::StreamFormat& format, const RenderOrder& order,
                                        std::ostream& err) {
  std::unique_ptr<TakeStreamSound> sound;
  // Sound comes from a take alone. With a keymap and script, order.take is null and the stream is
  // made without a sound.
  if (order.take && order.take->sound && order.withSound) {
    std::string problem;
    sound = TakeStreamSound::open(order.take->sound->path, takeSoundOffsetUs(*order.take), toolAudioFileDecoder(),
                                  problem);
    // Sound that cannot be opened does not stop the stream; the null pointer is passed on after
    // the warning.
    if (!sound)
      err << "velvamix-tool render: warning: " << printablePath(order.take->sound->path) << ": " << problem
          << "; streaming the pictures alone\n";
  }
  auto stream = std::make_unique<ToolStream>(format, std::move(sound));
  if (!stream->waitUntilLive(err)) return nullptr;
  return stream;
}

// Says why the render ended before it finishes the stream, so the cause comes ahead of what finish
// may add. finish is called for all outcomes, but its result counts for DONE alone: a complete
// render whose stream did not end well gives 1.
int streamOutcome(ToolStream& stream, RenderOutcome outcome, const std::string& error, uint32_t done,
                  std::ostream& err) {
  if (outcome == RenderOutcome::CANCELLED) err << "velvamix-tool render: stopped at frame " << done << '\n';
  if (outcome == RenderOutcome::FAILED)
    err << (stream.failed() ? stream.failureLine(error) : "velvamix-tool render: " + error) << '\n';
  const bool streamed = stream.finish(err);
  switch (outcome) {
    case RenderOutcome::DONE:
      return streamed ? 0 : 1;
    case RenderOutcome::CANCELLED:
      // Ctrl-C is signal 2, so it gives 130.
      return EXIT_BY_SIGNAL + platform::TerminationSignals::received();
    case RenderOutcome::FAILED:
      break;
  }
  return 1;
}

}  // namespace

int runRenderCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CommandLine line =
      parseCommandLine("render", args,
                       {"keymap", "events", "take", "frames", "fps", "format", "raw", "video", "size"}, {"no-sound"});
  if (line.help) {
    out << usageText("render");
    return 0;
  }
  RenderRequest request = readRequest(line);
  platform::StreamFormat streamFormat;
  if (request.stream) {
    // The rate is passed as 0 when --fps was not given, so that the request's own default of 60 is
    // not taken for the user's choice.
    streamFormat = toolStreamFormat(request.video, request.streamWidth, request.haveFps ? request.fps : 0);
    // Copied back because the take's length, the order and the bar's total are all worked out from
    // request.fps below.
    request.fps = streamFormat.framesPerSecond;
    const std::string problem = streamUrlProblemLine(streamUrlProblem(request.video), request.video);
    if (!problem.empty()) {
      // Drops the line's own prefix, up to and including the first ": ", since this command puts
      // its name in front.
      err << "velvamix-tool render: " << problem.substr(problem.find(": ") + 2) << '\n';
      return 1;
    }
  }

  EventScript script;
  Take take;
  if (!request.take.empty()) {
    std::string error;
    if (!readTakeFile(request.take, take, error)) {
      err << "velvamix-tool render: " << printablePath(request.take) << ": " << error << '\n';
      return 1;
    }
    // Without --frames the render is as long as the take: say how long, and
    // never start one that would run for days.
    if (request.frames == 0) {
      err << render_texts::renderLength(durationText(renderDurationMs(takeFrameCount(take, request.fps), request.fps)),
                                        request.fps)
          << '\n';
      // Tested only without --frames, so a take refused here can still be rendered with a frame
      // count.
      if (takeRenderNeedsFrameCount(take)) {
        err << "velvamix-tool render: " << printablePath(request.take) << ": " << render_texts::TAKE_TOO_LONG << '\n';
        return 1;
      }
    }
  } else {
    std::string error;
    File file = File::openRead(request.events, error);
    if (!file.isOpen()) {
      err << "velvamix-tool render: " << printablePath(request.events) << ": " << error << '\n';
      return 1;
    }
    // The file is gathered whole in 64 KiB pieces until a read returns 0, because parseEventScript
    // wants a standard stream and File is none.
    std::string text;
    std::array<char, 65536> chunk;
    for (size_t got = file.read(chunk.data(), chunk.size()); got > 0; got = file.read(chunk.data(), chunk.size()))
      text.append(chunk.data(), got);
    std::istringstream events(text);
    if (!parseEventScript(events, script, error)) {
      err << "velvamix-tool render: " << printablePath(request.events) << ": " << error << '\n';
      return 1;
    }
  }

  // The clips, the screen-less display and keyboard, and the encoders.
  ToolEnvironment environment(&toolClipBackend());
  platform::ScopedServices headless(platform::servicesWith({.headlessStages = &platform::memory::makeHeadlessStage}));
  // The order holds plain pointers to the take, the script and the stream's feed, so these must
  // outlive the call of renderPerformance.
  RenderOrder order;
  if (!request.take.empty()) {
    order.take = &take;
    // A missing clip is worth a warning but does not stop the render.
    for (const std::string& path : unopenableClips(take))
      err << "velvamix-tool render: warning: clip " << printablePath(path) << " cannot be opened; its key shows nothing\n";
  } else {
    order.keymapPath = request.keymap;
    order.script = &script;
  }
  order.frames = request.frames;
  order.fps = request.fps;
  order.greenMask = request.greenMask;
  order.rawPath = request.raw;
  // A stream has no output file: the name stays empty and order.live is set further down instead.
  order.videoPath = request.stream ? "" : request.video;
  order.withSound = request.withSound;
  // order.frames may stay 0 for a take, but the bar needs a real total, so the take's length is
  // counted here at the order's rate.
  const uint32_t total = order.take && order.frames == 0 ? takeFrameCount(take, order.fps) : order.frames;

  // A second signal ends the render at once (its temporary files removed).
  platform::TerminationSignals stopOnSignals(platform::TerminationSignals::Mode::ASK_TO_STOP);
  std::unique_ptr<ToolStream> stream;
  if (request.stream) {
    stream = startStream(streamFormat, order, err);
    if (!stream) {
      // A null stream has two causes, and the signal number tells them apart: 0 means that it
      // could not go live.
      const int signo = platform::TerminationSignals::received();
      return signo != 0 ? EXIT_BY_SIGNAL + signo : 1;
    }
    order.live = &stream->feed();
  }
  ToolProgress progress(err, total);
  std::string error;
  const RenderOutcome outcome = renderPerformance(order, progress, error);
  // Ends the bar's line before a message is printed, so that each one starts on a line of its own.
  progress.finish();
  // A stream still has to be finished and has its own messages, so the cases below are for files
  // alone.
  if (stream) return streamOutcome(*stream, outcome, error, progress.done(), err);
  switch (outcome) {
    case RenderOutcome::DONE:
      // The pictures are whole; the sound's trouble is a warning only.
      if (!progress.soundProblem().empty())
        err << "velvamix-tool render: warning: " << printablePath(request.video) << ": " << progress.soundProblem()
            << '\n';
      return 0;
    case RenderOutcome::CANCELLED:
      err << "velvamix-tool render: interrupted at frame " << progress.done() << "; nothing written\n";
      return EXIT_BY_SIGNAL + platform::TerminationSignals::received();
    case RenderOutcome::FAILED:
      break;
  }
  err << "velvamix-tool render: " << error << '\n';
  return 1;
}
