#pragma once
#include <cstddef>
#include <functional>
#include <string>

namespace platform {

// Reads the sound of any file the backend can decode, as mono samples in
// -1..1 at the rate asked, in blocks handed to sink on the caller's thread.
// sink returns false to stop early (not a failure). false with a reason in
// error when the file cannot be read, has no sound, or breaks off.
class AudioFileDecoder {
 public:
  virtual ~AudioFileDecoder() = default;
  virtual bool decode(const std::string& path, int sampleRate,
                      const std::function<bool(const float* samples, size_t count)>& sink, std::string& error) = 0;
};

}  // namespace platform
