#pragma once
#include <cstdint>
#include <string>

namespace platform::sdl {

// SDL's disk audio driver captures from a file and, once the file is read,
// gives silence for ever, as if the device were still there. The file's
// length is where that device ends.
//
// The bytes the file of a capture opened on device ("" or the name SDL
// lists: SDL_DISKAUDIOFILEIN, else SDL's default file; any other name is the
// file's path) holds, when the disk driver is the one in use; -1 otherwise.
// Call on the thread that opened it, once SDL has the file open.
int64_t diskAudioInputBytes(const std::string& device);

}  // namespace platform::sdl
