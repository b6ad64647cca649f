#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/video_stream.h"

namespace platform::memory {

// A packed bitmap (40-byte header, then the rows) of the given size and bit
// count; pixels holds the rows as stored, padded to 4 bytes (it is resized
// to fit). A negative height means top row first.
std::vector<uint8_t> packBitmap(int32_t width, int32_t height, uint16_t bitCount, std::vector<uint8_t> pixels = {});

// Clips held in memory, for tests that need players without media files:
// each path gets a stream header and either a list of packed frames or a
// function making frame n (an empty result means "no frame"). Counts opens
// per path. Streams and decoders keep their clip alive, so a
// clip may be replaced or removed while players use it. Clips may be opened
// from several threads at once (players readied ahead); each stream and
// decoder serves one thread at a time.
class MemoryClips : public ClipBackend {
 public:
  using FrameMaker = std::function<std::vector<uint8_t>(uint32_t n)>;

  void addClip(const std::string& path, const StreamInfo& info, std::vector<std::vector<uint8_t>> frames);
  void addClip(const std::string& path, const StreamInfo& info, FrameMaker maker);
  // One black 320x240 24-bit frame at 25 fps: a clip that is accepted and
  // plays, for tests about something else.
  void addBlackClip(const std::string& path);

  // The clip at path plays the prepared copy of source: its stream's
  // sourcePath() names source.
  void setSourcePath(const std::string& path, const std::string& source);

  std::unique_ptr<VideoStream> openStream(const std::string& path) override;

  int openCount(const std::string& path) const;
  // The opens of path made on one thread (the tick's, say, beside the
  // readying thread's).
  int openCountOn(const std::string& path, std::thread::id thread) const;

  struct Clip {
    StreamInfo info;
    std::vector<std::vector<uint8_t>> frames;
    FrameMaker maker;
    std::string sourcePath;
    int opens = 0;
    std::map<std::thread::id, int> opensByThread;
  };

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<Clip>> clips_;
};

}  // namespace platform::memory
