#pragma once
// Internal to the FFmpeg backends: what an FFmpeg error code means.
#include <string>

namespace platform::ffmpeg {

// FFmpeg's own words for an AVERROR code ("Invalid data found when
// processing input").
std::string errorText(int code);

}  // namespace platform::ffmpeg
