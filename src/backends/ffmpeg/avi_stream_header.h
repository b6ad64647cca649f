#pragma once
#include <string>

#include "platform/video_stream.h"

namespace platform::ffmpeg {

// dwRate, dwScale and dwLength exactly as the first video stream header
// ('strh' of type 'vids') of an AVI file stores them; FFmpeg only shows the
// rate reduced to lowest terms. false when the file has no such header.
bool readAviVideoHeader(const std::string& path, StreamInfo& out);
// The same from an open file, read from its start with pread (the
// descriptor's own offset stays).
bool readAviVideoHeader(int fd, StreamInfo& out);

}  // namespace platform::ffmpeg
