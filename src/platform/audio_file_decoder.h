#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// An open sound read in order, as interleaved float frames in -1..1 at the
// rate and channel count it was opened with, on one thread at a time.
class AudioFileReader {
 public:
  virtual ~AudioFileReader() = default;
  virtual int sampleRate() const = 0;
  virtual int channels() const = 0;
  // Fills up to frames frames from where reading stands and returns how many
  // it filled: fewer only at the end of the sound, or where it breaks off
  // (error() then says why).
  virtual size_t read(float* interleaved, size_t frames) = 0;
  // Reading goes on from the moment frame / sampleRate() of the sound (0 or
  // later; past the end, read gives nothing). false, with error() set, when
  // the file cannot be sought in.
  virtual bool seek(int64_t frame) = 0;
  // Why the last read or seek fell short; empty when nothing failed.
  virtual const std::string& error() const = 0;
};

// Reads the sound of any file the backend can decode.
class AudioFileDecoder {
 public:
  virtual ~AudioFileDecoder() = default;
  // The whole sound as mono samples in -1..1 at the rate asked, in blocks
  // handed to sink on the caller's thread. sink returns false to stop early
  // (not a failure). false with a reason in error when the file cannot be
  // read, has no sound, or breaks off.
  virtual bool decode(const std::string& path, int sampleRate,
                      const std::function<bool(const float* samples, size_t count)>& sink, std::string& error) = 0;
  // The sound opened for reading in blocks at sampleRate with channels (1 or
  // 2: mixed down or spread as needed), from its start; nullptr with a reason
  // in error when it cannot be read or has no sound. A backend that cannot
  // read in blocks says so.
  virtual std::unique_ptr<AudioFileReader> openReader(const std::string& path, int sampleRate, int channels,
                                                      std::string& error) {
    (void)path, (void)sampleRate, (void)channels;
    error = "sound cannot be read in blocks here";
    return nullptr;
  }
};

}  // namespace platform
