/*
 * Connections share their connector's one mutex and condition variable: they take the lock, update
 * the connector's records and notify, so a test in waitUntil wakes and checks again. Connects and
 * writes first pass waitWhileBlocked, where they may be held or given up, and only then meet the
 * failures the test asked for. A connection keeps a reference to its connector, which must outlive
 * it.
 */
#include "support/memory_stream.h"

#include <chrono>

namespace platform::memory {

class MemoryStreamConnector::Connection : public StreamConnection {
 public:
  Connection(MemoryStreamConnector& owner, const std::atomic<bool>* cancel) : owner_(owner), cancel_(cancel) {}

  StreamFailure writePicture(const uint8_t* rgb, int64_t ptsUs, std::string& error) override {
    auto lock = owner_.lock();
    const StreamFailure failure = write(lock, error);
    if (failure == StreamFailure::None) owner_.pictures.push_back({ptsUs, rgb[0], rgb[1], rgb[2]});
    owner_.changed();
    return failure;
  }
  StreamFailure writeSound(const int16_t* samples, size_t frames, int64_t ptsUs, std::string& error) override {
    auto lock = owner_.lock();
    const StreamFailure failure = write(lock, error);
    // The first sample is read whatever frames says, so samples must hold at least one.
    if (failure == StreamFailure::None) owner_.sounds.push_back({ptsUs, frames, samples[0]});
    owner_.changed();
    return failure;
  }
  void finish() override {
    auto lock = owner_.lock();
    ++owner_.finishes;
    owner_.changed();
  }
  uint64_t bytesSent() const override {
    auto lock = owner_.lock();
    return bytes_;
  }
  void interrupt() override {
    auto lock = owner_.lock();
    // Counted once per connection however often it is interrupted; the flag stays set, so its
    // later writes are given up too.
    if (!interrupted_) ++owner_.connectionsInterrupted;
    interrupted_ = true;
    owner_.changed();
  }

 private:
  StreamFailure write(std::unique_lock<std::mutex>& lock, std::string& error) {
    if (!owner_.waitWhileBlocked(lock, owner_.blockWrites, owner_.writesBlocked, cancel_, interrupted_)) {
      ++owner_.writesGivenUp;
      error = "interrupted";
      return StreamFailure::Transient;
    }
    // The count belongs to the connector, so pictures and sounds of all its connections share it:
    // with failWriteAt 3, two pictures pass, the sound after them fails and the fourth write
    // passes. Writes given up above are not counted, and the default 0 never matches because the
    // first count is 1.
    if (++owner_.writes_ == owner_.failWriteAt) {
      error = owner_.failWriteWith == StreamFailure::Permanent ? owner_.permanentError : "the relay went away";
      return owner_.failWriteWith;
    }
    bytes_ += owner_.bytesPerWrite;
    return StreamFailure::None;
  }

  MemoryStreamConnector& owner_;
  const std::atomic<bool>* cancel_;
  bool interrupted_ = false;
  uint64_t bytes_ = 0;
};

MemoryStreamConnector::MemoryStreamConnector() = default;
MemoryStreamConnector::~MemoryStreamConnector() = default;

std::unique_ptr<StreamConnection> MemoryStreamConnector::connect(const StreamFormat& format, StreamFailure& failure,
                                                                 std::string& error) {
  auto held = lock();
  // Counted and announced before the wait, so a test can see a connect that is still blocked.
  ++connects;
  lastFormat = format;
  changed();
  const bool never = false;
  if (!waitWhileBlocked(held, blockConnects, connectsBlocked, format.cancel, never)) {
    ++connectsCancelled;
    failure = StreamFailure::Transient;
    error = "interrupted";
    return nullptr;
  }
  // Checked first, so transientConnects is not used up while permanent is set.
  if (permanent) {
    failure = StreamFailure::Permanent;
    error = permanentError;
    return nullptr;
  }
  if (transientConnects > 0) {
    --transientConnects;
    failure = StreamFailure::Transient;
    error = "connection refused";
    return nullptr;
  }
  failure = StreamFailure::None;
  return std::make_unique<Connection>(*this, format.cancel);
}

void MemoryStreamConnector::release() {
  auto held = lock();
  released_ = true;
  changed();
}

// interruptFlag comes by reference because the wait lets go of the lock, and interrupt() may set
// it meanwhile. blocking is read only once, so clearing it does not free a call already waiting;
// release() does.
bool MemoryStreamConnector::waitWhileBlocked(std::unique_lock<std::mutex>& held, const bool& blocking,
                                             int& blockedCount, const std::atomic<bool>* cancel,
                                             const bool& interruptFlag) {
  const auto givenUp = [&] { return interruptFlag || (cancel && cancel->load()); };
  if (givenUp()) return false;
  if (!blocking || released_) return true;
  ++blockedCount;
  changed();
  while (!released_ && !givenUp()) changed_.wait_for(held, std::chrono::milliseconds(1));
  --blockedCount;
  changed();
  // Checked again because release and cancel may both have come; giving up wins.
  return !givenUp();
}

bool MemoryStreamConnector::waitUntil(const std::function<bool()>& done) {
  auto held = lock();
  return changed_.wait_for(held, std::chrono::seconds(20), done);
}

}  // namespace platform::memory
