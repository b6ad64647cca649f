#include "beat/audio_beat_tracker.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "beat/beat_clock.h"
#include "beat/tempo_estimator.h"
#include "platform/onset_detector.h"

namespace {

// The analysis hop at 44.1 and 48 kHz (11.6 and 10.7 ms), over a window of
// two hops; other rates scale it by a power of two, so a hop lasts about
// as long whatever the rate.
constexpr size_t BASE_HOP = 512;
constexpr int BASE_RATE = 44100;
// The novelty kept for the estimate, the least the first estimate needs,
// and how much new sound comes between estimates.
constexpr double WINDOW_SECONDS = 9.0;
constexpr double FIRST_ESTIMATE_SECONDS = 4.0;
constexpr double ESTIMATE_EVERY_SECONDS = 0.5;
// Publishing. An estimate within SAME_TEMPO_BPM of the published tempo is
// the same tempo seen again through the estimate's own wobble (a few tenths
// of a BPM): it is published only once its beats have drifted more than
// REPUBLISH_PHASE_US from the published ones, and then with the period the
// beats heard since the last publication give, which is far finer than one
// window's estimate. Slow changes of tempo are followed the same way. Any
// other tempo is a new one, published once the next estimate agrees, so one
// odd window (a fill, a break) moves nothing.
constexpr double SAME_TEMPO_BPM = 1.0;
constexpr int64_t REPUBLISH_PHASE_US = 10'000;
constexpr int64_t AGREEING_PHASE_US = 20'000;
// The period the beats since the last publication give is taken when it is
// this close to the estimate's.
constexpr double MEASURED_PERIOD_BPM = 0.5;
// A block heard this far from where the samples before it put it broke the
// stream (the device lost sound): the window starts over.
constexpr int64_t HEARD_JUMP_US = 100'000;
// How often the heard times' lateness is taken off again: blocks only come
// late, so the least lateness seen in a stretch is the device's true offset.
constexpr double LATENESS_STRETCH_SECONDS = 1.0;
// The queue holds about 3 s at 44.1 kHz, blocks of 128 samples and more.
constexpr size_t QUEUE_SAMPLES = size_t(1) << 17;
constexpr size_t QUEUE_BLOCKS = size_t(1) << 10;
// The worker looks at the queue this often (the capture never wakes it).
constexpr auto POLL_INTERVAL = std::chrono::milliseconds(10);

size_t hopFor(int sampleRate) {
  const double octaves = std::round(std::log2(double(sampleRate) / BASE_RATE));
  return std::clamp(size_t(std::ldexp(double(BASE_HOP), int(octaves))), size_t(64), size_t(4096));
}

// Captured blocks from one producer to one consumer, neither ever waiting: a
// block that does not fit whole is dropped and counted, the stream after it
// marked as broken.
class BlockQueue {
 public:
  BlockQueue() : samples_(QUEUE_SAMPLES), blocks_(QUEUE_BLOCKS) {}

  // On the producer's thread. False when the block was dropped.
  bool push(const float* samples, size_t count, int64_t heardUs) {
    const uint64_t sampleTail = sampleTail_.load(std::memory_order_relaxed);
    const uint64_t blockTail = blockTail_.load(std::memory_order_relaxed);
    const bool fits = count <= QUEUE_SAMPLES - (sampleTail - sampleHead_.load(std::memory_order_acquire)) &&
                      blockTail - blockHead_.load(std::memory_order_acquire) < QUEUE_BLOCKS;
    if (!fits) {
      dropped_.fetch_add(count, std::memory_order_relaxed);
      brokenAfterDrop_ = true;
      return false;
    }
    const size_t at = size_t(sampleTail % QUEUE_SAMPLES);
    const size_t first = std::min(count, QUEUE_SAMPLES - at);
    std::memcpy(samples_.data() + at, samples, first * sizeof(float));
    std::memcpy(samples_.data(), samples + first, (count - first) * sizeof(float));
    blocks_[blockTail % QUEUE_BLOCKS] = {count, heardUs, brokenAfterDrop_};
    brokenAfterDrop_ = false;
    sampleTail_.store(sampleTail + count, std::memory_order_release);
    blockTail_.store(blockTail + 1, std::memory_order_release);
    return true;
  }

  // On the consumer's thread: the oldest block into out; false when none.
  bool pop(std::vector<float>& out, int64_t& heardUs, bool& broken) {
    const uint64_t blockHead = blockHead_.load(std::memory_order_relaxed);
    if (blockHead == blockTail_.load(std::memory_order_acquire)) return false;
    const Block block = blocks_[blockHead % QUEUE_BLOCKS];
    const uint64_t sampleHead = sampleHead_.load(std::memory_order_relaxed);
    const size_t at = size_t(sampleHead % QUEUE_SAMPLES);
    const size_t first = std::min(block.count, QUEUE_SAMPLES - at);
    out.resize(block.count);
    std::memcpy(out.data(), samples_.data() + at, first * sizeof(float));
    std::memcpy(out.data() + first, samples_.data(), (block.count - first) * sizeof(float));
    heardUs = block.heardUs;
    broken = block.afterDrop;
    sampleHead_.store(sampleHead + block.count, std::memory_order_release);
    blockHead_.store(blockHead + 1, std::memory_order_release);
    return true;
  }

  uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

 private:
  struct Block {
    size_t count = 0;
    int64_t heardUs = 0;
    bool afterDrop = false;  // samples were dropped just before it
  };
  std::vector<float> samples_;
  std::vector<Block> blocks_;
  // Counts since the start; the positions in the rings are these modulo
  // their sizes. Heads move on the consumer's thread, tails on the
  // producer's.
  std::atomic<uint64_t> sampleHead_{0}, sampleTail_{0};
  std::atomic<uint64_t> blockHead_{0}, blockTail_{0};
  std::atomic<uint64_t> dropped_{0};
  bool brokenAfterDrop_ = false;  // the producer's own
};

// Where on the program clock each sample of the stream was heard: the heard
// time of a block, less the lateness its delivery added. Blocks come late,
// never early, so the earliest a stretch of blocks puts the stream is the
// truth; a device clock that drifts from the program's is followed one
// stretch at a time.
class StreamTimes {
 public:
  explicit StreamTimes(int sampleRate) : sampleRate_(sampleRate) {}

  // A block of the stream starting at sample `at`; false when it does not
  // follow the blocks before it, or samples before it were lost (broken):
  // the times start over from it.
  bool block(uint64_t at, int64_t heardUs, bool broken) {
    const int64_t offsetUs = started_ ? heardUs - heardUsOf(at) : 0;
    if (!started_ || broken || std::llabs(offsetUs) > HEARD_JUMP_US) {
      const bool follows = !started_;
      started_ = true;
      baseSample_ = at;
      baseUs_ = heardUs;
      stretchStart_ = at;
      leastLateness_ = std::numeric_limits<int64_t>::max();
      return follows;
    }
    if (offsetUs < 0) {
      baseUs_ += offsetUs;  // earlier than ever: the stream was heard earlier than thought
    } else {
      leastLateness_ = std::min(leastLateness_, offsetUs);
    }
    if (double(at - stretchStart_) >= LATENESS_STRETCH_SECONDS * sampleRate_) {
      if (leastLateness_ != std::numeric_limits<int64_t>::max()) baseUs_ += leastLateness_;
      stretchStart_ = at;
      leastLateness_ = std::numeric_limits<int64_t>::max();
    }
    return true;
  }

  int64_t heardUsOf(uint64_t sample) const {
    const double since = double(int64_t(sample - baseSample_)) * 1e6 / sampleRate_;
    return baseUs_ + int64_t(std::llround(since));
  }

 private:
  int sampleRate_;
  bool started_ = false;
  uint64_t baseSample_ = 0;
  int64_t baseUs_ = 0;
  uint64_t stretchStart_ = 0;
  int64_t leastLateness_ = std::numeric_limits<int64_t>::max();
};

// How far t lies from the nearest beat of a grid, signed (negative: before it).
int64_t offBeatUs(const BeatState& grid, int64_t tUs) {
  int64_t d = (tUs - grid.anchorUs) % grid.periodUs;
  if (d < 0) d += grid.periodUs;
  return d > grid.periodUs / 2 ? d - grid.periodUs : d;
}

bool sameTempo(const BeatState& a, const BeatState& b) { return std::fabs(a.bpm() - b.bpm()) <= SAME_TEMPO_BPM; }

}  // namespace

class AudioBeatTracker::Worker {
 public:
  Worker(BeatClock& clock, platform::OnsetDetectorBackend& onsets, int sampleRate)
      : clock_(clock),
        sampleRate_(sampleRate),
        hop_(sampleRate > 0 ? hopFor(sampleRate) : BASE_HOP),
        detector_(sampleRate > 0 ? onsets.create(sampleRate, 2 * hop_, hop_) : nullptr),
        estimator_(sampleRate > 0 ? double(hop_) / sampleRate : 1.0),
        times_(sampleRate > 0 ? sampleRate : BASE_RATE),
        windowHops_(hopsIn(WINDOW_SECONDS)),
        firstEstimateHops_(hopsIn(FIRST_ESTIMATE_SECONDS)),
        estimateEveryHops_(std::max<size_t>(1, hopsIn(ESTIMATE_EVERY_SECONDS))) {
    if (detector_ && detector_->hopSize() != hop_) detector_.reset();
    hopSamples_.reserve(hop_);
    novelty_.reserve(windowHops_ + 1);
    thread_ = std::thread([this] { run(); });
  }

  ~Worker() {
    {
      std::lock_guard lock(wakeMutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

  void push(const float* samples, size_t count, int64_t heardUs) {
    if (count > 0) queue_.push(samples, count, heardUs);
  }
  uint64_t droppedSamples() const { return queue_.dropped(); }
  BeatState lastState() const {
    std::lock_guard lock(stateMutex_);
    return published_;
  }

 private:
  size_t hopsIn(double seconds) const { return size_t(seconds * sampleRate_ / double(hop_)); }

  void run() {
    std::vector<float> block;
    int64_t heardUs = 0;
    bool broken = false;
    for (;;) {
      {
        std::unique_lock lock(wakeMutex_);
        if (wake_.wait_for(lock, POLL_INTERVAL, [this] { return stop_; })) return;
      }
      while (queue_.pop(block, heardUs, broken)) {
        analyse(block, heardUs, broken);
        std::lock_guard lock(wakeMutex_);
        if (stop_) return;
      }
    }
  }

  void analyse(const std::vector<float>& block, int64_t heardUs, bool broken) {
    if (!detector_) return;
    if (!times_.block(streamSamples_, heardUs, broken)) startWindowOver();
    for (float sample : block) {
      hopSamples_.push_back(std::isfinite(sample) ? sample : 0.0f);
      ++streamSamples_;
      if (hopSamples_.size() < hop_) continue;
      addHop(detector_->process(hopSamples_.data()));
      hopSamples_.clear();
    }
  }

  // The window starts at the next whole hop of the stream.
  void startWindowOver() {
    novelty_.clear();
    hopSamples_.clear();
    hopsSinceEstimate_ = 0;
  }

  void addHop(float value) {
    if (novelty_.empty()) windowFirstSample_ = streamSamples_ - hop_;
    novelty_.push_back(value);
    if (novelty_.size() > windowHops_) {
      novelty_.erase(novelty_.begin());
      windowFirstSample_ += hop_;
    }
    if (novelty_.size() < firstEstimateHops_ || ++hopsSinceEstimate_ < estimateEveryHops_) return;
    hopsSinceEstimate_ = 0;
    estimate();
  }

  void estimate() {
    const TempoEstimate found = estimator_.estimate(novelty_.data(), novelty_.size());
    if (!found.found) return;
    const int64_t periodUs = beatPeriodUs(found.bpm);
    if (periodUs < MIN_BEAT_PERIOD_US || periodUs > MAX_BEAT_PERIOD_US) return;
    // The beat last heard before the window's end, so that the beats
    // predicted from it reach the least far.
    const int64_t firstBeatUs =
        times_.heardUsOf(windowFirstSample_) + int64_t(std::llround(found.firstBeatSeconds * 1e6));
    const int64_t endUs = times_.heardUsOf(windowFirstSample_ + novelty_.size() * hop_);
    const int64_t beats = endUs > firstBeatUs ? (endUs - firstBeatUs) / periodUs : 0;
    consider(BeatState{true, firstBeatUs + beats * periodUs, periodUs});
  }

  // A new estimate's beats, anchored on the last beat heard.
  void consider(const BeatState& estimate) {
    const BeatState published = lastState();
    if (published.running && sameTempo(published, estimate)) {
      candidate_.running = false;
      if (std::llabs(offBeatUs(published, estimate.anchorUs)) <= REPUBLISH_PHASE_US) return;
      BeatState next = estimate;
      const int64_t spanUs = estimate.anchorUs - published.anchorUs;
      const int64_t beats = std::llround(double(spanUs) / double(published.periodUs));
      if (beats >= 1) {
        const BeatState measured{true, estimate.anchorUs, (spanUs + beats / 2) / beats};
        if (std::fabs(measured.bpm() - estimate.bpm()) <= MEASURED_PERIOD_BPM) next = measured;
      }
      publish(next);
      return;
    }
    if (candidate_.running && sameTempo(candidate_, estimate) &&
        std::llabs(offBeatUs(candidate_, estimate.anchorUs)) <= AGREEING_PHASE_US) {
      candidate_.running = false;
      publish(estimate);
      return;
    }
    candidate_ = estimate;
  }

  void publish(const BeatState& state) {
    if (state.periodUs < MIN_BEAT_PERIOD_US || state.periodUs > MAX_BEAT_PERIOD_US) return;
    {
      std::lock_guard lock(stateMutex_);
      published_ = state;
    }
    clock_.publish(TempoSource::AUDIO, state);
  }

  BeatClock& clock_;
  const int sampleRate_;
  const size_t hop_;
  std::unique_ptr<platform::OnsetDetector> detector_;  // none: the sound cannot be analysed
  const TempoEstimator estimator_;
  BlockQueue queue_;

  // The worker's own.
  StreamTimes times_;
  uint64_t streamSamples_ = 0;  // samples taken from the queue so far
  std::vector<float> hopSamples_;
  std::vector<float> novelty_;  // one value a hop, oldest first
  uint64_t windowFirstSample_ = 0;  // the stream's sample the first value's hop starts at
  const size_t windowHops_;
  const size_t firstEstimateHops_;
  const size_t estimateEveryHops_;
  size_t hopsSinceEstimate_ = 0;
  BeatState candidate_;  // a new tempo's first estimate, running while it waits for the next

  mutable std::mutex stateMutex_;
  BeatState published_;

  std::mutex wakeMutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;  // last: starts once everything above is made
};

AudioBeatTracker::AudioBeatTracker(BeatClock& clock, platform::OnsetDetectorBackend& onsets, int sampleRate)
    : worker_(std::make_unique<Worker>(clock, onsets, sampleRate)) {}

AudioBeatTracker::~AudioBeatTracker() = default;

void AudioBeatTracker::push(const float* samples, size_t count, int64_t heardUs) {
  worker_->push(samples, count, heardUs);
}

uint64_t AudioBeatTracker::droppedSamples() const { return worker_->droppedSamples(); }

BeatState AudioBeatTracker::lastState() const { return worker_->lastState(); }
