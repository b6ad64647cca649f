#pragma once
// Internal to the FFmpeg backends: the source a prepared copy records, in
// the AVI's INFO list (the "comment" tag, stored as ICMT).
extern "C" {
#include <libavutil/dict.h>
}

#include <string>

namespace platform::ffmpeg {

// The tag and the text that marks its value as a source path, so a comment
// some other program wrote is never taken for one.
inline constexpr char COPY_SOURCE_TAG[] = "comment";
inline constexpr char COPY_SOURCE_PREFIX[] = "velvamix source: ";

// Sets the tag on a muxer's metadata to the source's absolute path.
// False when it cannot be set (out of memory).
bool recordCopySource(AVDictionary** metadata, const std::string& source);

// The path the tag names, or "" when there is none or it is no such tag.
std::string recordedCopySource(const AVDictionary* metadata);

}  // namespace platform::ffmpeg
