#include "takes/take_sound_player.h"

#include <chrono>
#include <utility>
#include <vector>

namespace {

// The ring holds a tenth of a second; the feeder tops it up in blocks of a
// few milliseconds, well within the time the ring lasts.
constexpr size_t RING_FRAMES = TakeSoundPlayer::SAMPLE_RATE / 10;
constexpr size_t BLOCK_FRAMES = 256;
constexpr auto FEED_PERIOD = std::chrono::milliseconds(2);

}  // namespace

std::unique_ptr<TakeSoundPlayer> TakeSoundPlayer::open(const std::string& path, platform::Clock& clock,
                                                       platform::AudioFileDecoder& files,
                                                       platform::AudioPlaybackBackend& outputs, std::string& error) {
  std::unique_ptr<platform::AudioFileReader> reader = files.openReader(path, SAMPLE_RATE, CHANNELS, error);
  if (!reader) return nullptr;
  std::unique_ptr<platform::AudioPlayback> output = outputs.open(SAMPLE_RATE, CHANNELS, RING_FRAMES, error);
  if (!output) return nullptr;
  return std::make_unique<TakeSoundPlayer>(std::move(reader), std::move(output), clock);
}

TakeSoundPlayer::TakeSoundPlayer(std::unique_ptr<platform::AudioFileReader> reader,
                                 std::unique_ptr<platform::AudioPlayback> output, platform::Clock& clock)
    : reader_(std::move(reader)), output_(std::move(output)), clock_(clock) {
  feeder_ = std::thread([this] { feed(); });
}

TakeSoundPlayer::~TakeSoundPlayer() {
  {
    std::lock_guard<std::mutex> lock(stopMutex_);
    stop_ = true;
  }
  stopped_.notify_all();
  feeder_.join();
  output_.reset();  // the device reads nothing more; then the reader goes
}

void TakeSoundPlayer::setStartUs(int64_t startUs) {
  startUs_.store(startUs, std::memory_order_release);
  uint64_t none = 0;
  round_.compare_exchange_strong(none, 1, std::memory_order_acq_rel);
}

void TakeSoundPlayer::startOver(int64_t startUs) {
  startUs_.store(startUs, std::memory_order_release);
  round_.fetch_add(1, std::memory_order_acq_rel);
}

void TakeSoundPlayer::feed() {
  std::vector<float> block(BLOCK_FRAMES * CHANNELS);
  uint64_t playing = 0;  // the round followed
  std::unique_lock<std::mutex> lock(stopMutex_);
  while (!stop_) {
    lock.unlock();
    const uint64_t round = round_.load(std::memory_order_acquire);
    if (round != playing) {
      // From frame 0 again, sought in before it is heard where the sound
      // began before now.
      follower_.reset();
      if (round > 1) reader_->seek(0);
      follower_.emplace(*reader_);
      follower_->setStartUs(startUs_.load(std::memory_order_acquire));
      follower_->prepare(clock_.nowUs(), output_->delayUs());
      playing = round;
    }
    if (follower_) {
      follower_->setStartUs(startUs_.load(std::memory_order_acquire));
      while (output_->room() >= BLOCK_FRAMES) {
        follower_->fill(clock_.nowUs(), output_->delayUs(), block.data(), BLOCK_FRAMES);
        output_->write(block.data(), BLOCK_FRAMES);
      }
    }
    lock.lock();
    stopped_.wait_for(lock, FEED_PERIOD, [this] { return stop_; });
  }
}
