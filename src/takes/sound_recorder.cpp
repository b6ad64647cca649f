/*
 * Passes captured sound from the capture's thread to a worker that writes it to a file. push()
 * queues copies under the mutex and run() takes them out one by one, releasing the mutex while it
 * writes. Frames that found no room are counted and travel with the next chunk as silence.
 * finish() sets the stop flag, lets the worker drain the queue and joins it, and only then reads
 * what the worker left and closes the file.
 */
#include "takes/sound_recorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>
#include <utility>

#include "platform/audio_capture.h"
#include "platform/sound_file_writer.h"

namespace {

// Names tried for one sound file before it counts as not writable.
constexpr int MAX_NUMBER = 1000;

// The first try keeps the name, later ones number the stem: takes/a.wav with n = 2 gives
// takes/a-2.wav.
std::string numberedPath(const std::string& path, int n) {
  if (n == 1) return path;
  const std::filesystem::path p(path);
  return (p.parent_path() / (p.stem().string() + "-" + std::to_string(n) + p.extension().string())).string();
}

}  // namespace

SoundRecorder::SoundRecorder(std::unique_ptr<platform::SoundFileWriter> writer, std::string path, int sampleRate,
                             int channels, int64_t latencyUs)
    : rate_(sampleRate),
      channels_(channels),
      latencyUs_(latencyUs),
      queueLimitFrames_(static_cast<size_t>(QUEUE_SECONDS * sampleRate)),
      writer_(std::move(writer)),
      path_(std::move(path)) {
  // Started in the body, when every member run() uses has been constructed.
  worker_ = std::thread([this] { run(); });
}

SoundRecorder::~SoundRecorder() {
  if (!finished_) finish(0);
}

void SoundRecorder::push(const platform::AudioBlock& block) {
  // A capture in the device's own format hands whole frames of its channels.
  const size_t frames = block.channels == channels_ ? block.count : 0;
  {
    const std::lock_guard lock(mutex_);
    // Once stopping_ is set a late block changes nothing, so finish() can read the members set
    // here without the mutex after the join.
    if (deviceEnded_ || stopping_) return;
    if (frames > 0) {
      if (!started_) {
        started_ = true;
        firstHeardUs_ = block.heardUs;
      }
      // At 48000 Hz the limit is 192000 frames: with 191800 queued, a block of 480 is dropped, and
      // the next chunk queued carries 480 silent frames before it.
      if (queuedFrames_ + frames > queueLimitFrames_) {
        ++droppedBlocks_;
        droppedFrames_ += frames;
      } else {
        queue_.push_back(Chunk{std::vector<float>(block.samples, block.samples + frames * channels_), droppedFrames_});
        queuedFrames_ += frames;
        droppedFrames_ = 0;
      }
    }
    if (block.endReason) {
      deviceEnded_ = true;
      std::fprintf(stderr, "velvamix: the sound input ended (%s): the take's sound stops there\n", block.endReason);
    }
  }
  wake_.notify_one();
}

bool SoundRecorder::openFile() {
  std::string error;
  std::error_code notMade;
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), notMade);
  for (int n = 1; n <= MAX_NUMBER; ++n) {
    const std::string candidate = numberedPath(path_, n);
    std::error_code failed;
    // symlink_status does not follow links, so a link whose target is gone still counts as a taken
    // name.
    if (std::filesystem::exists(std::filesystem::symlink_status(candidate, failed))) continue;
    if (writer_->open(candidate, rate_, channels_, error)) {
      path_ = candidate;
      return true;
    }
    // A free name that cannot be opened ends the search; only taken names lead to the next number.
    break;
  }
  std::fprintf(stderr, "velvamix: the take's sound cannot be recorded in %s: %s\n", path_.c_str(), error.c_str());
  return false;
}

void SoundRecorder::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // Stopping alone does not end the loop: queued chunks and then any trailing silence are
    // written first.
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    Chunk chunk;
    if (!queue_.empty()) {
      chunk = std::move(queue_.front());
      queue_.pop_front();
    } else if (droppedFrames_ > 0) {
      // Dropped at the very end: silence up to the last block heard.
      chunk.silentFramesBefore = std::exchange(droppedFrames_, 0);
    } else {
      break;
    }
    // The room is given back before the chunk is written, so the limit covers only what still
    // waits. A chunk of silence alone has no samples and takes nothing off.
    queuedFrames_ -= chunk.samples.size() / static_cast<size_t>(channels_);
    lock.unlock();
    // The file is made with the first sound, so a performance without any
    // leaves none.
    if (!opened_ && !fileStopped_) {
      opened_ = openFile();
      fileStopped_ = !opened_;
    }
    std::string error;
    if (!fileStopped_ && chunk.silentFramesBefore > 0) {
      const std::vector<float> silence(chunk.silentFramesBefore * static_cast<size_t>(channels_), 0.0f);
      fileStopped_ = !writer_->write(silence.data(), chunk.silentFramesBefore, error);
    }
    if (!fileStopped_)
      fileStopped_ = !writer_->write(chunk.samples.data(), chunk.samples.size() / static_cast<size_t>(channels_), error);
    // error is new for each chunk and stays empty once writing has stopped, so the message comes
    // once while the rest of the queue is drained unwritten.
    if (fileStopped_ && opened_ && !error.empty())
      std::fprintf(stderr, "velvamix: the take's sound stops here, %s could not take more: %s\n", path_.c_str(),
                   error.c_str());
    lock.lock();
  }
}

std::optional<TakeSound> SoundRecorder::finish(int32_t takeStartMs) {
  // A second call gets nothing, as the worker is already joined and the file closed.
  if (finished_) return std::nullopt;
  finished_ = true;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  worker_.join();
  if (!opened_) return std::nullopt;
  std::string error;
  const bool closed = writer_->close(error);
  const int64_t frames = writer_->framesInFile();
  if (frames <= 0) {
    std::remove(path_.c_str());
    return std::nullopt;
  }
  TakeSound sound;
  sound.path = path_;
  sound.firstSampleUs = firstHeardUs_;
  sound.latencyUs = latencyUs_;
  // endsMs stays -1 for sound that ran to the end, so an early stop is clamped to at least 0. With
  // the first sample at 2500000 µs, 96000 frames at 48000 Hz and a take started at 1000 ms, the
  // end is 4500 - 1000 = 3500 ms.
  if (deviceEnded_ || fileStopped_ || !closed) {
    const int64_t endUs = firstHeardUs_ + frames * 1'000'000 / rate_;
    const int64_t endMs = endUs / 1000 - takeStartMs;
    sound.endsMs = static_cast<int32_t>(std::clamp<int64_t>(endMs, 0, INT32_MAX));
  }
  return sound;
}

void SoundRecorder::discard() {
  // After an earlier finish() this removes nothing, so a sound already handed out keeps its file.
  if (std::optional<TakeSound> sound = finish(0)) std::remove(sound->path.c_str());
}

uint64_t SoundRecorder::droppedBlocks() const {
  const std::lock_guard lock(mutex_);
  return droppedBlocks_;
}
