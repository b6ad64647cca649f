#pragma once

namespace platform::ffmpeg {

// Seconds of sound a WAV file's header declares (its data chunk's size over
// the format's bytes per second), read from its start with pread; 0 when
// the file is no WAV or leaves the length open (a size of 0 or 0xFFFFFFFF,
// as a writer that cannot seek back leaves it). FFmpeg guesses the length
// of a WAV cut short from what is left, so it cannot tell one.
double wavDeclaredSeconds(int fd);

}  // namespace platform::ffmpeg
