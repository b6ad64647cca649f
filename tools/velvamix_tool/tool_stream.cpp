#include "tool_stream.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "backends/ffmpeg/ffmpeg_stream_connection.h"
#include "backends/qt/qt_settings.h"
#include "platform/pacing_clock.h"
#include "platform/services.h"
#include "platform/termination_signals.h"
#include "render/take_stream_sound.h"
#include "stream/masked_url.h"
#include "stream/stream_choice.h"
#include "stream/stream_texts.h"

namespace {

constexpr const char* PREFIX = "velvamix-tool render: ";
// The render's default rate, the performance's when the choice says so.
constexpr int RENDER_FPS = 60;
// Long enough for a connect that times out (5 s) or three refused ones
// with their pauses (1 s, 2 s) between; then the relay is taken as absent.
constexpr auto LIVE_LIMIT = std::chrono::seconds(10);
constexpr auto LIVE_POLL = std::chrono::milliseconds(10);
// The last pictures offered go out before the stream ends.
constexpr auto DRAIN_LIMIT = std::chrono::seconds(2);

// The core's lines start with the program's name; the tool's with its own.
std::string inToolWords(const std::string& line) {
  const std::string program = "velvamix: ";
  return PREFIX + (line.rfind(program, 0) == 0 ? line.substr(program.size()) : line);
}

}  // namespace

// The FFmpeg connector, keeping why the last connect failed: a stream that
// never goes live can then say why.
class ToolStream::Connector : public platform::StreamConnector {
 public:
  Connector() : connector_(platform::ffmpeg::makeFfmpegStreamConnector()) {}
  std::unique_ptr<platform::StreamConnection> connect(const platform::StreamFormat& format,
                                                      platform::StreamFailure& failure, std::string& error) override {
    std::unique_ptr<platform::StreamConnection> connection = connector_->connect(format, failure, error);
    if (!connection) {
      std::lock_guard lock(mutex_);
      lastError_ = error;
    }
    return connection;
  }
  std::string lastError() const {
    std::lock_guard lock(mutex_);
    return lastError_;
  }

 private:
  std::unique_ptr<platform::StreamConnector> connector_;
  mutable std::mutex mutex_;
  std::string lastError_;
};

platform::StreamFormat toolStreamFormat(const std::string& url, int width, int fps) {
  StreamChoice choice;
  {
    // The editor's remembered choice, read from its settings file.
    platform::qt::QtSettings settings;
    platform::ScopedServices remembered(platform::servicesWith({.settings = &settings}));
    choice = readStreamChoice();
  }
  choice.url = url;
  if (width != 0) choice.width = width;
  if (fps != 0) choice.performanceRate = true;
  return streamFormat(choice, fps != 0 ? fps : RENDER_FPS);
}

namespace {
platform::StreamFormat withSound(platform::StreamFormat format, bool sound) {
  format.soundRate = sound ? TakeStreamSound::SAMPLE_RATE : 0;
  format.soundChannels = sound ? TakeStreamSound::CHANNELS : 0;
  return format;
}

LiveStream::Options quietOptions() {
  LiveStream::Options options;
  // A failure for good is told by the tool itself, in its own words.
  options.say = [](const std::string&) {};
  return options;
}
}  // namespace

ToolStream::ToolStream(platform::StreamFormat format, std::unique_ptr<TakeStreamSound> sound)
    : ToolStream(std::move(format), std::move(sound), std::make_unique<Connector>()) {}

ToolStream::ToolStream(platform::StreamFormat format, std::unique_ptr<TakeStreamSound> sound,
                       std::unique_ptr<Connector> connector)
    : shownUrl_(maskedUrl(format.url)),
      sound_(std::move(sound)),
      connector_(connector.get()),
      stream_(std::move(connector), withSound(std::move(format), sound_ != nullptr), quietOptions()),
      feed_(stream_, stream_.format().framesPerSecond, platform::pacingClock(), sound_.get()) {}

ToolStream::~ToolStream() { stream_.stop(); }

std::string ToolStream::failureLine(const std::string& problem) const {
  return PREFIX + std::string("cannot stream to ") + shownUrl_ + ": " + problem;
}

bool ToolStream::waitUntilLive(std::ostream& err) {
  const auto until = std::chrono::steady_clock::now() + LIVE_LIMIT;
  bool toldRetry = false;
  for (;;) {
    const StreamStats stats = stream_.stats();
    if (stats.state == StreamState::Live) return true;
    if (stats.state == StreamState::Failed) {
      err << failureLine(stats.problem) << '\n';
      return false;
    }
    if (platform::TerminationSignals::received() != 0) return false;
    if (std::chrono::steady_clock::now() >= until) {
      err << failureLine(connector_->lastError() + " (not live after " +
                         std::to_string(std::chrono::seconds(LIVE_LIMIT).count()) + " s)")
          << '\n';
      return false;
    }
    if (stats.state == StreamState::Reconnecting && !toldRetry) {
      err << PREFIX << shownUrl_ << ": " << connector_->lastError() << "; trying again\n";
      toldRetry = true;
    }
    std::this_thread::sleep_for(LIVE_POLL);
  }
}

bool ToolStream::finish(std::ostream& err) {
  feed_.drain(DRAIN_LIMIT);
  stream_.stop();
  const StreamStats stats = stream_.stats();
  if (sound_ && !sound_->problem().empty())
    err << PREFIX << "warning: " << shownUrl_ << ": the sound broke off: " << sound_->problem() << '\n';
  err << inToolWords(streamTexts::summary(stats, stream_.format().url)) << '\n';
  return stats.state != StreamState::Failed;
}
