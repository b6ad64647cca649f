#pragma once

#include "platform/audio_file_decoder.h"

namespace platform::ffmpeg {

// The sound of any file libavformat and libavcodec read: the first audio
// stream, mixed down to mono and resampled with libswresample to float at
// the rate asked. Files are opened as the clips are (regular files only,
// nothing opened from inside the container); FFmpeg's own log is silenced.
// Install as Services::audioFiles = ffmpegAudioFileDecoder(); the object
// lives for the whole program and may decode on several threads at once.
AudioFileDecoder* ffmpegAudioFileDecoder();

// The rates a caller may ask for.
constexpr int MIN_DECODE_RATE = 1000;
constexpr int MAX_DECODE_RATE = 384000;

// A sound is broken off when it ends earlier than its container declared by
// more than this.
constexpr double BREAK_OFF_TOLERANCE_S = 0.1;

}  // namespace platform::ffmpeg
