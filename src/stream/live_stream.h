#pragma once
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/stream_connection.h"
#include "stream/stream_stats.h"
#include "stream/stream_timing.h"

namespace platform {
class Surface;
}

// About a quarter of a second of pictures at 30 per second, and a second of
// sound: what waits for the connection before the tick's offers are dropped.
constexpr int STREAM_PICTURE_QUEUE = 8;
constexpr int STREAM_SOUND_CHUNKS = 64;
constexpr int FIRST_RECONNECT_PAUSE_MS = 1000;
constexpr int LONGEST_RECONNECT_PAUSE_MS = 30000;
constexpr int64_t STREAM_BITRATE_WINDOW_US = 3'000'000;

// A performance going out live. The tick offers every picture (and the sound
// thread its sound): the offer copies into a free slot of a bounded queue, or
// drops and counts when none is free, and never waits. A worker thread of
// its own connects through the connector, widens the pictures to 24 bits and
// writes them; a relay that refuses or goes away is tried again after 1 s,
// 2 s, 4 s, ... up to 30 s, and from 1 s again once it was live; a
// Permanent failure ends the stream and is said once.
//
// One thread offers pictures and one (the same or another) offers sound;
// stats() and stop() are for the owner's thread.
class LiveStream {
 public:
  struct Options {
    // Where a Permanent failure is said, once, on the stream's thread; the
    // standard error when unset.
    std::function<void(const std::string&)> say;
    // The steady clock when unset.
    std::unique_ptr<StreamTiming> timing;
    // How long stop() lets a live stream finish before interrupting it.
    int stopGraceMs = 2000;
  };

  // Starts connecting at once. format.url is only ever shown masked;
  // format.cancel is the stream's own.
  LiveStream(std::unique_ptr<platform::StreamConnector> connector, platform::StreamFormat format, Options options);
  ~LiveStream();
  LiveStream(const LiveStream&) = delete;
  LiveStream& operator=(const LiveStream&) = delete;

  // A 320x240 picture presented ptsUs after the performance's start. False
  // when it was dropped (no free slot, or not 320x240) or the stream has
  // ended.
  bool offerPicture(const platform::Surface& picture, int64_t ptsUs);
  // 320x240 pixels in rows of 320, in the format of greenMask.
  bool offerPicture(const uint16_t* pixels, uint32_t greenMask, int64_t ptsUs);
  // frames sample frames of the format's channels. False when dropped, or
  // when the stream has no sound track.
  bool offerSound(const int16_t* samples, size_t frames, int64_t ptsUs);

  StreamStats stats() const;
  const platform::StreamFormat& format() const { return format_; }

  // Finishes the stream cleanly and joins the worker: a live stream gets
  // stopGraceMs to finish, then its blocked call is interrupted; a stream
  // that is connecting or pausing is interrupted at once.
  void stop();

 private:
  struct PictureSlot {
    std::unique_ptr<uint16_t[]> pixels;
    uint32_t greenMask = 0;
    int64_t ptsUs = 0;
  };
  struct SoundChunk {
    uint64_t start = 0;  // in samples, counted since the stream began
    size_t frames = 0;
    int64_t ptsUs = 0;
  };
  enum class Outcome { Stopped, Transient, Permanent };

  // Rows of 320 pixels, pitch bytes apart.
  bool offerRows(const uint8_t* firstRow, size_t pitch, uint32_t greenMask, int64_t ptsUs);
  void run();
  Outcome pump(platform::StreamConnection& connection, std::string& error);
  bool pictureQueued() const;
  bool soundQueued() const;
  void discardQueued();
  void setState(StreamState state);
  void fail(const std::string& error);
  void noteBytes(uint64_t bytes);

  // Set by stop() when the worker's blocked call is to give up: the
  // connector's and its connections' cancel flag.
  std::atomic<bool> cancelled_{false};
  std::unique_ptr<platform::StreamConnector> connector_;
  const platform::StreamFormat format_;
  std::function<void(const std::string&)> say_;
  std::unique_ptr<StreamTiming> timing_;
  const int stopGraceMs_;

  // The picture queue: a ring of slots, filled by the offering thread at
  // pictureHead_, emptied by the worker at pictureTail_.
  std::array<PictureSlot, STREAM_PICTURE_QUEUE> pictures_;
  std::atomic<uint64_t> pictureHead_{0};
  std::atomic<uint64_t> pictureTail_{0};
  // The sound queue: samples in a ring of a second, described by chunks.
  std::vector<int16_t> sound_;
  std::array<SoundChunk, STREAM_SOUND_CHUNKS> chunks_;
  std::atomic<uint64_t> chunkHead_{0};
  std::atomic<uint64_t> chunkTail_{0};
  uint64_t soundHead_ = 0;  // the offering thread's own
  std::atomic<uint64_t> soundTail_{0};
  // Bumped by every offer and by stop(); the worker waits on it.
  std::atomic<uint32_t> events_{0};
  std::atomic<bool> stopping_{false};
  std::atomic<bool> ended_{false};

  std::atomic<uint64_t> picturesSent_{0};
  std::atomic<uint64_t> picturesDropped_{0};
  std::atomic<uint64_t> soundFramesDropped_{0};

  mutable std::mutex statsMutex_;
  StreamState state_ = StreamState::Connecting;
  std::string problem_;
  uint32_t reconnects_ = 0;
  struct ByteSample {
    int64_t atUs;
    uint64_t bytes;
  };
  std::deque<ByteSample> byteSamples_;
  int kbps_ = 0;

  // The connection being written, for stop() to interrupt.
  std::mutex connectionMutex_;
  platform::StreamConnection* current_ = nullptr;

  std::mutex doneMutex_;
  std::condition_variable doneChanged_;
  bool done_ = false;

  // The worker's own.
  std::vector<uint8_t> rgb_;
  std::vector<int16_t> soundOut_;
  int64_t ptsBase_ = 0;
  bool ptsBaseSet_ = false;

  std::thread worker_;
};
