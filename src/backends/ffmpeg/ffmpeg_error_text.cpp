/*
 * Turns FFmpeg error codes into text through a local buffer.
 */
#include "backends/ffmpeg/ffmpeg_error_text.h"

extern "C" {
#include <libavutil/error.h>
}

namespace platform::ffmpeg {

std::string errorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  // The result can be ignored: an unknown code still gets a generic message.
  av_strerror(code, text, sizeof text);
  return text;
}

}  // namespace platform::ffmpeg
