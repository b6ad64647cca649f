#pragma once
#include <string>

#include "platform/video_stream.h"

namespace platform::ffmpeg {

// dwRate, dwScale and dwLength exactly as the first video stream header
// ('strh' of type 'vids') of an AVI file stores them; FFmpeg only shows the
// rate reduced to lowest terms. false when the file has no such header.
bool readAviVideoHeader(const std::string& path, StreamInfo& out);

}  // namespace platform::ffmpeg
