/*
 * Stores the stream settings, turns them into the format a connection is asked for, and checks an
 * address before anything connects. Each stored number is checked by itself on reading, so a bad
 * one falls back to its default and leaves the others standing; the address is read as it is. An
 * address for one run may then be laid over the choice before the format is made from it. The
 * address check splits the URL and reports the first problem it finds, which is then worded with
 * the URL masked.
 */
#include "stream/stream_choice.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/settings.h"
#include "stream/masked_url.h"

namespace {
constexpr const char* URL_SETTING = "stream/url";
constexpr const char* WIDTH_SETTING = "stream/width";
constexpr const char* RATE_SETTING = "stream/rate";
constexpr const char* KBPS_SETTING = "stream/kbps";
constexpr const char* EVERY_SETTING = "stream/every";
constexpr const char* PERFORMANCE_RATE = "performance";

bool isStreamWidth(int width) { return width == 320 || width == 640 || width == 1280; }

std::string lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// host, port and path are views into the string given to parts(), which has to outlive them;
// scheme is a copy because it is lowered.
struct UrlParts {
  std::string scheme;
  std::string_view host;
  std::string_view port;  // empty when none is given
  bool hasPort = false;
  std::string_view path;
};

UrlParts parts(std::string_view url) {
  UrlParts out;
  const size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string_view::npos) return out;
  out.scheme = lowered(url.substr(0, schemeEnd));
  std::string_view rest = url.substr(schemeEnd + 3);
  rest = rest.substr(0, rest.find('?'));
  const size_t slash = std::min(rest.find('/'), rest.size());
  std::string_view authority = rest.substr(0, slash);
  out.path = rest.substr(slash);
  // The last @ ends the user part, so a password may hold one: user:a@b@host gives host.
  const size_t at = authority.rfind('@');
  if (at != std::string_view::npos) authority = authority.substr(at + 1);
  size_t colon = std::string_view::npos;
  // A bracketed IPv6 address has colons of its own, so its port is looked for only behind the
  // bracket: [::1]:9000 gives ::1 and 9000.
  if (!authority.empty() && authority.front() == '[') {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) return out;  // no host
    out.host = authority.substr(1, close - 1);
    if (close + 1 < authority.size() && authority[close + 1] == ':') colon = close + 1;
  } else {
    colon = authority.rfind(':');
    out.host = authority.substr(0, colon);
  }
  if (colon != std::string_view::npos) {
    // Set even when nothing follows the colon, so "host:" is told apart from "host" and fails the
    // port check.
    out.hasPort = true;
    out.port = authority.substr(colon + 1);
  }
  return out;
}

bool isPort(std::string_view text) {
  // At most five digits keep std::stoi within int; 99999 passes here and fails the range below.
  if (text.empty() || text.size() > 5) return false;
  if (!std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) return false;
  const int port = std::stoi(std::string(text));
  return port >= 1 && port <= 65535;
}

// Counts the non-empty elements, whatever slashes surround them: /app/key gives 2, /app// gives 1.
int pathElements(std::string_view path) {
  int count = 0;
  size_t start = 0;
  while (start < path.size()) {
    size_t end = std::min(path.find('/', start), path.size());
    if (end > start) ++count;
    start = end + 1;
  }
  return count;
}
}  // namespace

StreamChoice readStreamChoice() {
  StreamChoice choice;
  choice.url = platform::readSetting(URL_SETTING, "");
  const int width = platform::readSetting(WIDTH_SETTING, DEFAULT_STREAM_WIDTH);
  // choice starts out with the defaults, so a value refused here leaves its default in place.
  if (isStreamWidth(width)) choice.width = width;
  choice.performanceRate = platform::readSetting(RATE_SETTING, "") == PERFORMANCE_RATE;
  const int kbps = platform::readSetting(KBPS_SETTING, DEFAULT_STREAM_KBPS);
  if (kbps >= MIN_STREAM_KBPS && kbps <= MAX_STREAM_KBPS) choice.videoKbps = kbps;
  choice.everyPerformance = platform::readSetting(EVERY_SETTING, 0) == 1;
  return choice;
}

void writeStreamChoice(const StreamChoice& choice) {
  platform::writeSetting(URL_SETTING, choice.url);
  platform::writeSetting(WIDTH_SETTING, choice.width);
  platform::writeSetting(RATE_SETTING, choice.performanceRate ? PERFORMANCE_RATE : "30");
  platform::writeSetting(KBPS_SETTING, choice.videoKbps);
  platform::writeSetting(EVERY_SETTING, choice.everyPerformance ? 1 : 0);
}

StreamChoice runStreamChoice(const StreamChoice& remembered, const std::optional<std::string>& url) {
  StreamChoice choice = remembered;
  if (url) {
    choice.url = *url;
    choice.everyPerformance = true;
  }
  return choice;
}

platform::StreamFormat streamFormat(const StreamChoice& choice, int performanceFramesPerSecond) {
  platform::StreamFormat format;
  format.url = choice.url;
  format.width = isStreamWidth(choice.width) ? choice.width : DEFAULT_STREAM_WIDTH;
  // Whole for each width let through: 320 gives 240, 640 gives 480, 1280 gives 960.
  format.height = format.width * 3 / 4;
  format.framesPerSecond =
      choice.performanceRate && performanceFramesPerSecond > 0 ? performanceFramesPerSecond : STREAM_FRAMES_PER_SECOND;
  // Clamped here as well, since a choice need not come from readStreamChoice(), which refuses
  // values outside the range.
  format.videoKbps = std::clamp(choice.videoKbps, MIN_STREAM_KBPS, MAX_STREAM_KBPS);
  return format;
}

bool isStreamScheme(const std::string& url) {
  const std::string scheme = parts(url).scheme;
  return scheme == "rtmp" || scheme == "srt" || scheme == "udp";
}

StreamUrlProblem streamUrlProblem(const std::string& url) {
  if (url.empty()) return StreamUrlProblem::Empty;
  // Comes before the host check: without a scheme parts() leaves the host empty too, and the
  // answer would be Host.
  if (!isStreamScheme(url)) return StreamUrlProblem::Scheme;
  const UrlParts p = parts(url);
  if (p.host.empty()) return StreamUrlProblem::Host;
  // RTMP has a port of its own (1935); SRT and UDP have none.
  if (p.hasPort ? !isPort(p.port) : p.scheme != "rtmp") return StreamUrlProblem::Port;
  if (p.scheme == "rtmp" && pathElements(p.path) < 2) return StreamUrlProblem::StreamKey;
  return StreamUrlProblem::None;
}

std::string streamUrlProblemLine(StreamUrlProblem problem, const std::string& url) {
  const std::string shown = maskedUrl(url) + ": ";
  switch (problem) {
    case StreamUrlProblem::None:
      return "";
    case StreamUrlProblem::Empty:
      return "velvamix: no address to stream to";
    case StreamUrlProblem::Scheme:
      return "velvamix: " + shown + "streams go to rtmp://, srt:// or udp:// addresses";
    case StreamUrlProblem::Host:
      return "velvamix: " + shown + "the address names no host";
    case StreamUrlProblem::Port:
      return "velvamix: " + shown + "the address needs a port from 1 to 65535 (srt://host:port, udp://host:port)";
    case StreamUrlProblem::StreamKey:
      return "velvamix: " + shown + "an RTMP address names the application and the stream key (rtmp://host/app/key)";
  }
  return "";
}
