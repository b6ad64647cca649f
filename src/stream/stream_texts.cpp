/*
 * Words a stream's state and counters for two readers. The monitor's texts go through the
 * translation, while the summary and the failure line stay in English and pass the URL through
 * maskedUrl(), which keeps the stream key out of them. Nothing is stored between calls.
 */
#include "stream/stream_texts.h"

#include "platform/translation.h"
#include "stream/masked_url.h"

namespace streamTexts {
namespace {
std::string shown(const platform::Text& text) { return platform::localized(text); }
}  // namespace

std::string stateName(StreamState state) {
  switch (state) {
    case StreamState::Connecting:
      return shown(VELVAMIX_TEXT("Monitor", "接続中"));
    case StreamState::Live:
      return shown(VELVAMIX_TEXT("Monitor", "配信中"));
    case StreamState::Reconnecting:
      return shown(VELVAMIX_TEXT("Monitor", "再接続中"));
    case StreamState::Failed:
      return shown(VELVAMIX_TEXT("Monitor", "配信できません"));
    // default shares this text, so a value outside the enum still gets a name.
    case StreamState::Stopped:
    default:
      return shown(VELVAMIX_TEXT("Monitor", "停止"));
  }
}

// The values are listed in the order of the placeholders: %1 the state, %2 the bitrate, %3 the
// dropped pictures.
std::string monitorLine(const StreamStats& stats) {
  return platform::localized(VELVAMIX_TEXT("Monitor", "配信: %1、%2 kbit/s、落としたフレーム %3"),
                             {stateName(stats.state), std::to_string(stats.kbps), std::to_string(stats.picturesDropped)});
}

std::string summary(const StreamStats& stats, const std::string& url) {
  std::string line = "velvamix: stream to " + maskedUrl(url) + ": " + std::to_string(stats.picturesSent) +
                     " pictures sent, " + std::to_string(stats.picturesDropped) + " dropped, " +
                     std::to_string(stats.reconnects) + (stats.reconnects == 1 ? " reconnect" : " reconnects");
  if (stats.state == StreamState::Failed) line += ", failed: " + stats.problem;
  return line;
}

std::string failureLine(const std::string& url, const std::string& error) {
  return "velvamix: cannot stream to " + maskedUrl(url) + ": " + error;
}

}  // namespace streamTexts
