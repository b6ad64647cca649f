/*
 * Sends pictures and sound to a live connection without making the offering threads wait. Offers
 * copy into two bounded rings and bump an event counter; a worker thread connects, takes the entry
 * with the earlier timestamp from the rings and writes it, and reconnects with growing pauses
 * after a transient failure. Each ring has one producer and one consumer, so its head and tail
 * counters suffice without a lock. Separate mutexes guard the statistics, the current connection
 * and the end of the worker, which stop relies on to finish or interrupt it.
 */
#include "stream/live_stream.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "pixels/frame_geometry.h"
#include "platform/pixel_widening.h"
#include "platform/surface.h"
#include "stream/stream_texts.h"

namespace {
void sayOnStandardError(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

// Points the format's cancel flag at the stream's own atomic, which must stay at one address for
// as long as the format is used; the class is not copyable, so it does.
platform::StreamFormat cancelledBy(platform::StreamFormat format, const std::atomic<bool>& cancel) {
  format.cancel = &cancel;
  return format;
}
}  // namespace

LiveStream::LiveStream(std::unique_ptr<platform::StreamConnector> connector, platform::StreamFormat format,
                       Options options)
    : connector_(std::move(connector)),
      format_(cancelledBy(std::move(format), cancelled_)),
      say_(options.say ? std::move(options.say) : sayOnStandardError),
      timing_(options.timing ? std::move(options.timing) : steadyStreamTiming()),
      stopGraceMs_(std::max(0, options.stopGraceMs)) {
  // Every slot gets its buffer here, so an offer copies pixels without allocating.
  for (PictureSlot& slot : pictures_) slot.pixels = std::make_unique<uint16_t[]>(FRAME_PIXELS);
  if (format_.soundRate > 0 && format_.soundChannels > 0) {
    // Room for one second of interleaved samples, for example 48000 x 2 = 96000. With no rate or
    // no channels the ring stays empty, which is how offerSound knows there is no sound track.
    sound_.resize(static_cast<size_t>(format_.soundRate) * static_cast<size_t>(format_.soundChannels));
  }
  rgb_.resize(static_cast<size_t>(FRAME_PIXELS) * 3);
  // The worker starts last because run uses the buffers set up above.
  worker_ = std::thread([this] { run(); });
}

LiveStream::~LiveStream() { stop(); }

bool LiveStream::offerPicture(const platform::Surface& picture, int64_t ptsUs) {
  if (picture.width() != FRAME_WIDTH || picture.height() != FRAME_HEIGHT) {
    if (!ended_.load(std::memory_order_relaxed)) picturesDropped_.fetch_add(1, std::memory_order_relaxed);
    return false;
  }
  return offerRows(reinterpret_cast<const uint8_t*>(picture.pixelRow(0)), static_cast<size_t>(picture.pitch()),
                   picture.greenMask(), ptsUs);
}

bool LiveStream::offerPicture(const uint16_t* pixels, uint32_t greenMask, int64_t ptsUs) {
  return offerRows(reinterpret_cast<const uint8_t*>(pixels), FRAME_WIDTH * sizeof(uint16_t), greenMask, ptsUs);
}

// Producer side of the picture ring. Head and tail only grow, and the remainder picks the slot:
// with head 10 and tail 2, the difference of 8 means full and the picture is dropped; with tail 3,
// slot 10 % 8 = 2 is filled.
bool LiveStream::offerRows(const uint8_t* firstRow, size_t pitch, uint32_t greenMask, int64_t ptsUs) {
  if (ended_.load(std::memory_order_relaxed)) return false;
  const uint64_t head = pictureHead_.load(std::memory_order_relaxed);
  if (head - pictureTail_.load(std::memory_order_acquire) >= STREAM_PICTURE_QUEUE) {
    picturesDropped_.fetch_add(1, std::memory_order_relaxed);
    return false;
  }
  PictureSlot& slot = pictures_[head % STREAM_PICTURE_QUEUE];
  constexpr size_t ROW_BYTES = FRAME_WIDTH * sizeof(uint16_t);
  // Rows without padding go in one copy; otherwise each row is copied separately, leaving the
  // padding out.
  if (pitch == ROW_BYTES) {
    std::memcpy(slot.pixels.get(), firstRow, ROW_BYTES * FRAME_HEIGHT);
  } else {
    for (size_t y = 0; y < FRAME_HEIGHT; ++y) {
      std::memcpy(slot.pixels.get() + y * FRAME_WIDTH, firstRow + y * pitch, ROW_BYTES);
    }
  }
  slot.greenMask = greenMask;
  slot.ptsUs = ptsUs;
  // The release store comes after the slot is filled, so a worker that sees the new head also sees
  // the pixels, mask and timestamp. The event is bumped after that, so a woken worker finds the
  // picture.
  pictureHead_.store(head + 1, std::memory_order_release);
  events_.fetch_add(1, std::memory_order_release);
  events_.notify_one();
  return true;
}

// Producer side of the sound ring. An offer needs both a free chunk entry and room for all its
// samples; it is taken whole or dropped whole, never split.
bool LiveStream::offerSound(const int16_t* samples, size_t frames, int64_t ptsUs) {
  if (sound_.empty() || ended_.load(std::memory_order_relaxed)) return false;
  if (frames == 0) return true;
  const size_t channels = static_cast<size_t>(format_.soundChannels);
  const size_t count = frames * channels;
  const uint64_t chunk = chunkHead_.load(std::memory_order_relaxed);
  const bool chunkFree = chunk - chunkTail_.load(std::memory_order_acquire) < STREAM_SOUND_CHUNKS;
  const bool roomFree = soundHead_ - soundTail_.load(std::memory_order_acquire) + count <= sound_.size();
  if (!chunkFree || !roomFree) {
    soundFramesDropped_.fetch_add(frames, std::memory_order_relaxed);
    return false;
  }
  const size_t at = static_cast<size_t>(soundHead_ % sound_.size());
  // A copy that reaches the end of the ring continues at its start. With 96000 samples, position
  // 95000 and 1920 to store, 1000 go at the end and 920 at the front.
  const size_t first = std::min(count, sound_.size() - at);
  std::memcpy(sound_.data() + at, samples, first * sizeof(int16_t));
  std::memcpy(sound_.data(), samples + first, (count - first) * sizeof(int16_t));
  chunks_[chunk % STREAM_SOUND_CHUNKS] = SoundChunk{soundHead_, frames, ptsUs};
  soundHead_ += count;
  chunkHead_.store(chunk + 1, std::memory_order_release);
  events_.fetch_add(1, std::memory_order_release);
  events_.notify_one();
  return true;
}

StreamStats LiveStream::stats() const {
  StreamStats out;
  {
    std::lock_guard lock(statsMutex_);
    out.state = state_;
    out.problem = problem_;
    out.reconnects = reconnects_;
    out.kbps = state_ == StreamState::Live ? kbps_ : 0;
  }
  out.picturesSent = picturesSent_.load(std::memory_order_relaxed);
  out.picturesDropped = picturesDropped_.load(std::memory_order_relaxed);
  out.soundFramesDropped = soundFramesDropped_.load(std::memory_order_relaxed);
  return out;
}

// Asks the worker to end, waits up to the grace time, then interrupts it and joins. After the join
// the worker is no longer joinable, so a second call, such as the destructor's, returns at once.
void LiveStream::stop() {
  if (!worker_.joinable()) return;
  stopping_.store(true);
  // The worker may be asleep on the event counter or in a reconnect pause, so both are woken; the
  // flag is set first so that it is seen on waking.
  events_.fetch_add(1, std::memory_order_release);
  events_.notify_all();
  timing_->wake();
  bool live = false;
  {
    std::lock_guard lock(statsMutex_);
    live = state_ == StreamState::Live;
  }
  // Connecting or pausing: there is nothing to finish.
  if (!live) cancelled_.store(true);
  bool done = false;
  {
    std::unique_lock lock(doneMutex_);
    done = doneChanged_.wait_for(lock, std::chrono::milliseconds(stopGraceMs_), [this] { return done_; });
  }
  if (!done) {
    cancelled_.store(true);
    // The lock keeps the connection alive during the interrupt: run clears current_ under the same
    // mutex before destroying the connection.
    std::lock_guard lock(connectionMutex_);
    if (current_) current_->interrupt();
  }
  worker_.join();
  // What never went out is counted, so sent and dropped add up to what was
  // offered.
  discardQueued();
}

void LiveStream::setState(StreamState state) {
  std::lock_guard lock(statsMutex_);
  // A failure stays what the stream ended as.
  if (state_ != StreamState::Failed) state_ = state;
  if (state != StreamState::Live) {
    // Dropping the samples keeps byte counts of different connections from being subtracted from
    // each other.
    byteSamples_.clear();
    kbps_ = 0;
  }
}

void LiveStream::fail(const std::string& error) {
  // Offers are refused from here on. The state Failed set below survives the setState(Stopped) at
  // the end of run.
  ended_.store(true);
  {
    std::lock_guard lock(statsMutex_);
    state_ = StreamState::Failed;
    problem_ = error;
  }
  say_(streamTexts::failureLine(format_.url, error));
}

// Computes the bit rate over a sliding window from the connection's running byte total. Bytes x
// 8000 / microseconds gives kilobits per second: 1500000 bytes in 3000000 us is 4000. The first
// sample has no span and gives 0.
void LiveStream::noteBytes(uint64_t bytes) {
  const int64_t now = timing_->nowUs();
  std::lock_guard lock(statsMutex_);
  byteSamples_.push_back({now, bytes});
  // The oldest sample kept is the last one at or before the window's start.
  while (byteSamples_.size() > 2 && byteSamples_[1].atUs <= now - STREAM_BITRATE_WINDOW_US) byteSamples_.pop_front();
  const ByteSample& from = byteSamples_.front();
  const int64_t spanUs = now - from.atUs;
  kbps_ = spanUs > 0 ? static_cast<int>(static_cast<double>(bytes - from.bytes) * 8000.0 / static_cast<double>(spanUs))
                     : 0;
}

bool LiveStream::pictureQueued() const {
  return pictureTail_.load(std::memory_order_relaxed) != pictureHead_.load(std::memory_order_acquire);
}

bool LiveStream::soundQueued() const {
  return chunkTail_.load(std::memory_order_relaxed) != chunkHead_.load(std::memory_order_acquire);
}

// What waited for a connection is too old to send once there is one.
void LiveStream::discardQueued() {
  // The head is read once, so a picture offered during the discard stays queued for sending. Only
  // the thread that owns the tails may do this: the worker, or stop after joining it.
  const uint64_t head = pictureHead_.load(std::memory_order_acquire);
  const uint64_t tail = pictureTail_.load(std::memory_order_relaxed);
  picturesDropped_.fetch_add(head - tail, std::memory_order_relaxed);
  pictureTail_.store(head, std::memory_order_release);
  const uint64_t chunkHead = chunkHead_.load(std::memory_order_acquire);
  for (uint64_t c = chunkTail_.load(std::memory_order_relaxed); c != chunkHead; ++c) {
    const SoundChunk& chunk = chunks_[c % STREAM_SOUND_CHUNKS];
    soundFramesDropped_.fetch_add(chunk.frames, std::memory_order_relaxed);
    // The sound tail advances to the end of each discarded chunk, because soundHead_ belongs to
    // the offering thread and cannot be read here.
    soundTail_.store(chunk.start + chunk.frames * static_cast<size_t>(format_.soundChannels),
                     std::memory_order_release);
  }
  chunkTail_.store(chunkHead, std::memory_order_release);
}

// The worker's loop: connect, pump until something ends it, then stop, fail or pause and try
// again. Pauses run 1000, 2000, 4000, 8000, 16000 and then 30000 ms, and a successful connect
// resets them.
void LiveStream::run() {
  int nextPauseMs = FIRST_RECONNECT_PAUSE_MS;
  bool wasLive = false;
  while (!stopping_.load()) {
    platform::StreamFailure failure = platform::StreamFailure::None;
    std::string error;
    std::unique_ptr<platform::StreamConnection> connection = connector_->connect(format_, failure, error);
    // Made while stopping: only its header went out, and a finish here could
    // not be interrupted.
    if (stopping_.load()) break;
    // Holds when no connection came back and the failure was not Permanent, so the loop retries.
    Outcome outcome = Outcome::Transient;
    if (connection) {
      discardQueued();
      ptsBaseSet_ = false;
      nextPauseMs = FIRST_RECONNECT_PAUSE_MS;
      {
        std::lock_guard lock(statsMutex_);
        // The first connection is not a reconnect; only later ones count.
        if (wasLive) ++reconnects_;
      }
      wasLive = true;
      setState(StreamState::Live);
      {
        std::lock_guard lock(connectionMutex_);
        current_ = connection.get();
      }
      outcome = pump(*connection, error);
      // Only a requested stop finishes the connection; after a write failure it is just destroyed.
      if (outcome == Outcome::Stopped) connection->finish();
      {
        std::lock_guard lock(connectionMutex_);
        current_ = nullptr;
      }
      connection.reset();
    } else if (failure == platform::StreamFailure::Permanent) {
      outcome = Outcome::Permanent;
    }
    if (outcome == Outcome::Stopped || stopping_.load()) break;
    if (outcome == Outcome::Permanent) {
      fail(error);
      break;
    }
    setState(StreamState::Reconnecting);
    timing_->pause(nextPauseMs);
    nextPauseMs = std::min(nextPauseMs * 2, LONGEST_RECONNECT_PAUSE_MS);
  }
  ended_.store(true);
  setState(StreamState::Stopped);
  {
    // Set under the mutex stop waits with, so the notification cannot slip between its check and
    // its wait.
    std::lock_guard lock(doneMutex_);
    done_ = true;
  }
  doneChanged_.notify_all();
}

LiveStream::Outcome LiveStream::pump(platform::StreamConnection& connection, std::string& error) {
  const size_t channels = static_cast<size_t>(std::max(0, format_.soundChannels));
  for (;;) {
    // Read before the queues are checked: an offer arriving after the check changes the counter,
    // so the wait below returns at once instead of sleeping past it.
    const uint32_t seen = events_.load(std::memory_order_acquire);
    if (stopping_.load()) return Outcome::Stopped;
    const bool picture = pictureQueued();
    const bool sound = soundQueued();
    if (!picture && !sound) {
      events_.wait(seen, std::memory_order_acquire);
      continue;
    }
    const uint64_t pictureAt = pictureTail_.load(std::memory_order_relaxed);
    const uint64_t chunkAt = chunkTail_.load(std::memory_order_relaxed);
    // An empty queue counts as infinitely late, so the other one is chosen. On equal timestamps
    // the picture goes first.
    const int64_t picturePts = picture ? pictures_[pictureAt % STREAM_PICTURE_QUEUE].ptsUs : INT64_MAX;
    const int64_t soundPts = sound ? chunks_[chunkAt % STREAM_SOUND_CHUNKS].ptsUs : INT64_MAX;
    // Each connection's timestamps start from its first picture or sound.
    if (!ptsBaseSet_) {
      ptsBase_ = std::min(picturePts, soundPts);
      ptsBaseSet_ = true;
    }
    platform::StreamFailure failure = platform::StreamFailure::None;
    if (picture && picturePts <= soundPts) {
      const PictureSlot& slot = pictures_[pictureAt % STREAM_PICTURE_QUEUE];
      platform::widenPixels(slot.pixels.get(), FRAME_PIXELS, slot.greenMask, rgb_.data());
      // The slot is released once its pixels are widened, before the write that may block, so the
      // producer gets it back early.
      pictureTail_.store(pictureAt + 1, std::memory_order_release);
      // The other queue may later deliver something older than the base. With a base of 1000000
      // us, an entry at 990000 would get a negative time, so it is dropped and counted.
      if (picturePts < ptsBase_) {
        picturesDropped_.fetch_add(1, std::memory_order_relaxed);
        continue;
      }
      failure = connection.writePicture(rgb_.data(), picturePts - ptsBase_, error);
      if (failure == platform::StreamFailure::None) {
        noteBytes(connection.bytesSent());
        picturesSent_.fetch_add(1, std::memory_order_release);
        continue;
      }
      picturesDropped_.fetch_add(1, std::memory_order_relaxed);
    } else {
      // Copied by value, since the producer may reuse the entry once the tail moves on.
      const SoundChunk chunk = chunks_[chunkAt % STREAM_SOUND_CHUNKS];
      const size_t count = chunk.frames * channels;
      soundOut_.resize(count);
      const size_t at = static_cast<size_t>(chunk.start % sound_.size());
      const size_t first = std::min(count, sound_.size() - at);
      std::memcpy(soundOut_.data(), sound_.data() + at, first * sizeof(int16_t));
      std::memcpy(soundOut_.data() + first, sound_.data(), (count - first) * sizeof(int16_t));
      soundTail_.store(chunk.start + count, std::memory_order_release);
      chunkTail_.store(chunkAt + 1, std::memory_order_release);
      if (soundPts < ptsBase_) {
        soundFramesDropped_.fetch_add(chunk.frames, std::memory_order_relaxed);
        continue;
      }
      failure = connection.writeSound(soundOut_.data(), chunk.frames, soundPts - ptsBase_, error);
      if (failure != platform::StreamFailure::None) {
        soundFramesDropped_.fetch_add(chunk.frames, std::memory_order_relaxed);
      }
    }
    if (failure == platform::StreamFailure::Permanent) return Outcome::Permanent;
    if (failure == platform::StreamFailure::Transient) return Outcome::Transient;
    // Reached only after sound went out; a sent picture has already noted its bytes and continued.
    noteBytes(connection.bytesSent());
  }
}
