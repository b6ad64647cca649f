/*
 * Works out which file SDL's disk audio driver is capturing from and asks the file system for its
 * size.
 */
#include "backends/sdl/disk_audio_input.h"

#include <sys/stat.h>

#include <cstring>

#include <SDL.h>

namespace platform::sdl {
namespace {

// The disk driver's own names (SDL_diskaudio.c).
constexpr char INPUT_FILE_VARIABLE[] = "SDL_DISKAUDIOFILEIN";
constexpr char DEFAULT_INPUT_FILE[] = "sdlaudio-in.raw";

bool isListedCaptureDevice(const std::string& device) {
  const int count = SDL_GetNumAudioDevices(1);
  // The 1 asks for capture devices; a null name is skipped.
  for (int i = 0; i < count; ++i)
    if (const char* name = SDL_GetAudioDeviceName(i, 1); name && device == name) return true;
  return false;
}

}  // namespace

int64_t diskAudioInputBytes(const std::string& device) {
  const char* driver = SDL_GetCurrentAudioDriver();
  if (!driver || std::strcmp(driver, "disk") != 0) return -1;
  std::string path = device;
  if (device.empty() || isListedCaptureDevice(device)) {
    const char* named = SDL_getenv(INPUT_FILE_VARIABLE);
    path = named ? named : DEFAULT_INPUT_FILE;
  }
  struct stat info {};
  // A file that cannot be examined gives -1, while an empty one gives 0, so a caller can tell them
  // apart.
  if (::stat(path.c_str(), &info) != 0) return -1;
  return static_cast<int64_t>(info.st_size);
}

}  // namespace platform::sdl
