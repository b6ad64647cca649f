#pragma once
#include <string>

#include "stream/stream_stats.h"

// What a live stream tells: its line on the monitor, in the user's language,
// and the lines for the standard error (untranslated, like every
// diagnostic). A URL is only ever shown masked.
namespace streamTexts {

std::string stateName(StreamState state);
// The state, the bitrate and the pictures dropped.
std::string monitorLine(const StreamStats& stats);
// The one line a performance's end writes about its stream.
std::string summary(const StreamStats& stats, const std::string& url);
// A stream that cannot work, said once.
std::string failureLine(const std::string& url, const std::string& error);

}  // namespace streamTexts
