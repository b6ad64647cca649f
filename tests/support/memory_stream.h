#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/stream_connection.h"

namespace platform::memory {

// A relay in memory that tests play on. It records what its connections
// write and behaves as told: connects that fail (Transient a number of
// times, or Permanent), connects or writes that block until released,
// cancelled (the format's cancel flag) or interrupted, a write that fails
// once. Tests keep a pointer to it while the
// stream owns it, and wait for what they expect with waitUntil.
class MemoryStreamConnector : public StreamConnector {
 public:
  struct Picture {
    int64_t ptsUs;
    uint8_t r, g, b;  // the first pixel's
  };
  struct Sound {
    int64_t ptsUs;
    size_t frames;
    int16_t first;  // the first sample
  };

  MemoryStreamConnector();
  ~MemoryStreamConnector() override;

  std::unique_ptr<StreamConnection> connect(const StreamFormat& format, StreamFailure& failure,
                                            std::string& error) override;

  // What it is told (set before the stream starts, or under lock()).
  int transientConnects = 0;     // the first n connects fail Transient
  bool permanent = false;        // every connect fails Permanent with permanentError
  std::string permanentError = "the relay cannot be reached as given";
  bool blockConnects = false;    // connect waits for release() or the cancel flag
  bool blockWrites = false;      // writes wait for release(), the cancel flag or interrupt()
  int failWriteAt = 0;           // the n-th write (1: the first) fails, once, with failWriteWith
  StreamFailure failWriteWith = StreamFailure::Transient;
  uint64_t bytesPerWrite = 1000;

  // Lets every blocked call go on, and every later one too.
  void release();
  // Waits (at most 20 s, so a fault fails instead of hanging) until done()
  // holds; done() is called with the connector's lock held.
  bool waitUntil(const std::function<bool()>& done);
  std::unique_lock<std::mutex> lock() { return std::unique_lock<std::mutex>(mutex_); }

  // What happened, read under lock() or after the stream stopped.
  int connects = 0;
  int connectsBlocked = 0;  // connects (or writes) waiting right now
  int writesBlocked = 0;
  int finishes = 0;
  int connectsCancelled = 0;  // given up on the format's cancel flag
  int writesGivenUp = 0;      // on the cancel flag or interrupt()
  int connectionsInterrupted = 0;
  StreamFormat lastFormat;
  std::vector<Picture> pictures;
  std::vector<Sound> sounds;

 private:
  class Connection;
  // Waits while blocking is asked for; false when cancelled (cancel, which
  // nobody notifies, is looked at every millisecond) or interrupted.
  bool waitWhileBlocked(std::unique_lock<std::mutex>& lock, const bool& blocking, int& blockedCount,
                        const std::atomic<bool>* cancel, const bool& interruptFlag);
  void changed() { changed_.notify_all(); }

  std::mutex mutex_;
  std::condition_variable changed_;
  bool released_ = false;
  int writes_ = 0;
};

}  // namespace platform::memory
