#pragma once
#include <optional>
#include <string>

#include "platform/stream_connection.h"

// Where and how performances are streamed: remembered between runs (the
// stream dialog), with --stream URL laid over it for one run.
constexpr int DEFAULT_STREAM_WIDTH = 640;  // 320, 640 or 1280; height = width * 3 / 4
constexpr int DEFAULT_STREAM_KBPS = 2500;
constexpr int MIN_STREAM_KBPS = 100;
constexpr int MAX_STREAM_KBPS = 50000;
constexpr int STREAM_FRAMES_PER_SECOND = 30;  // unless the performance's rate is chosen

struct StreamChoice {
  std::string url;                // rtmp://host/app/key, srt://host:port, udp://host:port
  int width = DEFAULT_STREAM_WIDTH;
  bool performanceRate = false;   // false: 30 frames per second
  int videoKbps = DEFAULT_STREAM_KBPS;
  bool everyPerformance = false;  // every performance goes out to url

  bool operator==(const StreamChoice&) const = default;
};

// The remembered choice; what cannot be read reads as the default.
StreamChoice readStreamChoice();
void writeStreamChoice(const StreamChoice& choice);

// The choice in force: the remembered one, or with --stream URL every
// performance of this run goes to URL (nothing is remembered of it).
StreamChoice runStreamChoice(const StreamChoice& remembered, const std::optional<std::string>& url);

// What the connection is asked for; the caller adds the sound.
platform::StreamFormat streamFormat(const StreamChoice& choice, int performanceFramesPerSecond);

// Whether url names a scheme streams go to (rtmp, srt, udp, in any case),
// whatever else may be wrong with it: an address, not a file name.
bool isStreamScheme(const std::string& url);

// Why a URL cannot work, before anything connects.
enum class StreamUrlProblem { None, Empty, Scheme, Host, Port, StreamKey };
StreamUrlProblem streamUrlProblem(const std::string& url);
// The one line that says it, with the URL masked (untranslated, for the
// standard error); "" for None.
std::string streamUrlProblemLine(StreamUrlProblem problem, const std::string& url);
