/*
 * Serves video streams from clips that tests register by path. openStream() counts the open and
 * hands out a MemoryStream, whose decoders share the same Clip. mutex_ guards the map and the open
 * counts, but streams and decoders read their Clip without it. A clip's contents should therefore
 * be settled before other threads play it.
 */
#include "support/memory_clips.h"

#include <cstdlib>

#include "platform/bitmap.h"

namespace platform::memory {
namespace {

// Keeps the last frame made, so asking for the same n again does not call the maker. The returned
// pointer is good until another frame is asked for or the decoder is destroyed.
class MemoryDecoder : public FrameDecoder {
 public:
  explicit MemoryDecoder(std::shared_ptr<MemoryClips::Clip> clip) : clip_(std::move(clip)) {}

  const uint8_t* getFrame(uint32_t n, size_t* byteCount) override {
    if (!has_ || n != last_) {
      // Cleared before made_ is overwritten. Otherwise, after a failed frame, asking for the
      // earlier n again would return the wrong bytes.
      has_ = false;
      if (clip_->maker) {
        made_ = clip_->maker(n);
      } else if (n < clip_->frames.size()) {
        made_ = clip_->frames[n];
      } else {
        made_.clear();
      }
      // Anything shorter than a header counts as no frame, which covers the empty result too.
      if (made_.size() < sizeof(BitmapInfoHeader)) return nullptr;
      has_ = true;
      last_ = n;
    }
    if (byteCount) *byteCount = made_.size();
    return made_.data();
  }

 private:
  std::shared_ptr<MemoryClips::Clip> clip_;
  std::vector<uint8_t> made_;
  uint32_t last_ = 0;
  bool has_ = false;
};

class MemoryStream : public VideoStream {
 public:
  explicit MemoryStream(std::shared_ptr<MemoryClips::Clip> clip) : clip_(std::move(clip)) {}
  int info(StreamInfo& out) const override {
    out = clip_->info;
    return 1;
  }
  std::unique_ptr<FrameDecoder> openFrameDecoder() override { return std::make_unique<MemoryDecoder>(clip_); }
  std::string sourcePath() const override { return clip_->sourcePath; }

 private:
  std::shared_ptr<MemoryClips::Clip> clip_;
};

}  // namespace

std::vector<uint8_t> packBitmap(int32_t width, int32_t height, uint16_t bitCount, std::vector<uint8_t> pixels) {
  BitmapInfoHeader header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = bitCount;
  header.biCompression = BI_RGB;
  // A negative height only marks the row order, so the size uses its absolute value: 320x240 at 24
  // bits is 960 * 240 = 230400 bytes.
  header.biSizeImage = static_cast<uint32_t>(bitmapStride(width, bitCount) * std::abs(height));
  // Missing pixels become zeros and surplus ones are cut off, so the size always agrees with the
  // header.
  pixels.resize(header.biSizeImage);
  std::vector<uint8_t> packed(sizeof header + pixels.size());
  const auto* raw = reinterpret_cast<const uint8_t*>(&header);
  std::copy(raw, raw + sizeof header, packed.begin());
  std::copy(pixels.begin(), pixels.end(), packed.begin() + sizeof header);
  return packed;
}

void MemoryClips::addClip(const std::string& path, const StreamInfo& info, std::vector<std::vector<uint8_t>> frames) {
  auto clip = std::make_shared<Clip>();
  clip->info = info;
  clip->frames = std::move(frames);
  std::lock_guard lock(mutex_);
  // Adding to a path already in use puts a new Clip there, with its open counts back at 0. Players
  // of the old one keep it through their shared pointer.
  clips_[path] = std::move(clip);
}

void MemoryClips::addBlackClip(const std::string& path) {
  StreamInfo info;
  info.dwScale = 1;
  info.dwRate = 25;
  info.dwLength = 1;
  addClip(path, info, {packBitmap(320, 240, 24, std::vector<uint8_t>(320 * 3 * 240))});
}

void MemoryClips::addClip(const std::string& path, const StreamInfo& info, FrameMaker maker) {
  auto clip = std::make_shared<Clip>();
  clip->info = info;
  clip->maker = std::move(maker);
  std::lock_guard lock(mutex_);
  clips_[path] = std::move(clip);
}

void MemoryClips::setSourcePath(const std::string& path, const std::string& source) {
  std::lock_guard lock(mutex_);
  // An unknown path is ignored. The Clip is changed in place, so streams already open report the
  // new source as well.
  if (auto it = clips_.find(path); it != clips_.end()) it->second->sourcePath = source;
}

std::unique_ptr<VideoStream> MemoryClips::openStream(const std::string& path) {
  std::lock_guard lock(mutex_);
  auto it = clips_.find(path);
  if (it == clips_.end()) return nullptr;
  // Only successful opens are counted; an unknown path has returned null above.
  ++it->second->opens;
  ++it->second->opensByThread[std::this_thread::get_id()];
  return std::make_unique<MemoryStream>(it->second);
}

int MemoryClips::openCount(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto it = clips_.find(path);
  return it == clips_.end() ? 0 : it->second->opens;
}

int MemoryClips::openCountOn(const std::string& path, std::thread::id thread) const {
  std::lock_guard lock(mutex_);
  auto it = clips_.find(path);
  if (it == clips_.end()) return 0;
  // A thread that never opened this path has no entry, which reads as 0.
  auto opens = it->second->opensByThread.find(thread);
  return opens == it->second->opensByThread.end() ? 0 : opens->second;
}

}  // namespace platform::memory
