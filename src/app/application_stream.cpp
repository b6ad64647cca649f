#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "app/application.h"
#include "app/sound_capture.h"
#include "platform/audio_capture.h"
#include "platform/services.h"
#include "platform/stream_connection.h"
#include "stream/live_stream.h"
#include "stream/stream_choice.h"
#include "stream/stream_texts.h"

namespace {

// The editor comes back at once after a performance: a relay that does not
// take the stream's end in this time is cut off.
constexpr int STREAM_STOP_GRACE_MS = 500;

// The program's connector lives for the whole run; each stream holds its own
// handle on it.
class BorrowedConnector : public platform::StreamConnector {
 public:
  explicit BorrowedConnector(platform::StreamConnector& connector) : connector_(connector) {}
  std::unique_ptr<platform::StreamConnection> connect(const platform::StreamFormat& format,
                                                      platform::StreamFailure& failure, std::string& error) override {
    return connector_.connect(format, failure, error);
  }

 private:
  platform::StreamConnector& connector_;
};

}  // namespace

bool Application::streamWanted() const {
  return platform::services().streamConnector &&
         runStreamChoice(readStreamChoice(), streamUrlForRun).everyPerformance;
}

void Application::startStream(SoundCapture* sound) {
  platform::StreamConnector* connector = platform::services().streamConnector;
  const StreamChoice choice = runStreamChoice(readStreamChoice(), streamUrlForRun);
  if (!connector || !choice.everyPerformance) return;
  if (const StreamUrlProblem problem = streamUrlProblem(choice.url); problem != StreamUrlProblem::None) {
    if (urlProblemSaid_ != choice.url)
      std::fprintf(stderr, "%s\n", streamUrlProblemLine(problem, choice.url).c_str());
    urlProblemSaid_ = choice.url;
    return;
  }
  const int64_t interval = refreshIntervalUs();
  const int displayRate = interval > 0 ? static_cast<int>(std::lround(1e6 / static_cast<double>(interval))) : 0;
  platform::StreamFormat format = streamFormat(choice, displayRate);
  if (sound) {
    format.soundRate = sound->capture().sampleRate();
    format.soundChannels = sound->capture().channels();
  }
  // A relay that cannot work as given (a name that does not resolve) is said
  // once a run, whichever performance finds it.
  if (!failureSaid_ || failureSaidFor_ != choice.url) {
    failureSaid_ = std::make_shared<std::atomic<bool>>(false);
    failureSaidFor_ = choice.url;
  }
  LiveStream::Options options;
  options.say = [said = failureSaid_](const std::string& line) {
    if (!said->exchange(true)) std::fprintf(stderr, "%s\n", line.c_str());
  };
  options.stopGraceMs = STREAM_STOP_GRACE_MS;
  liveStream = std::make_unique<LiveStream>(std::make_unique<BorrowedConnector>(*connector), format,
                                            std::move(options));
  if (sound) sound->setStream(liveStream.get());
}

void Application::stopStream() {
  if (!liveStream) return;
  // No block of sound reaches the stream once it is detached.
  if (performanceSound_) performanceSound_->setStream(nullptr);
  std::unique_ptr<LiveStream> stream = std::move(liveStream);
  stream->stop();
  std::fprintf(stderr, "%s\n", streamTexts::summary(stream->stats(), stream->format().url).c_str());
}
