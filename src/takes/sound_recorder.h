#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "takes/take.h"

namespace platform {
struct AudioBlock;
class SoundFileWriter;
}  // namespace platform

// Writes the sound of one capture into a file of its own while a performance
// runs, on a thread of its own: the capture's thread only copies each block
// into a bounded queue (a block that does not fit is dropped, counted, and
// written as silence of its length so that what follows stays in time), and
// the recorder's thread writes the queue out as it fills. The frame tick
// never sees any of it.
class SoundRecorder {
 public:
  // About this much sound waits in the queue at most.
  static constexpr double QUEUE_SECONDS = 4.0;

  // Records into path (or, when a file has that name, the first of path's
  // stem numbered "-2", "-3", ... that is free) at the capture's rate and
  // channels; latencyUs is the capture's buffering as it reported it.
  SoundRecorder(std::unique_ptr<platform::SoundFileWriter> writer, std::string path, int sampleRate, int channels,
                int64_t latencyUs);
  // Finishes as finish() would, when it has not been called.
  ~SoundRecorder();
  SoundRecorder(const SoundRecorder&) = delete;
  SoundRecorder& operator=(const SoundRecorder&) = delete;

  // From the capture's thread; never waits for the disk. A block with an
  // endReason ends the recording there (the reason goes to the standard
  // error once).
  void push(const platform::AudioBlock& block);

  // Writes what is queued and closes the file. The sound, with where it
  // stops (ms from takeStartMs, the program clock at the take's first tick)
  // when the device ended or the file could not take more; none, and no
  // file left, when not one sample came or the file could not be made.
  std::optional<TakeSound> finish(int32_t takeStartMs);
  // Finishes and removes the file: its performance left no take.
  void discard();

  uint64_t droppedBlocks() const;

 private:
  struct Chunk {
    std::vector<float> samples;
    size_t silentFramesBefore = 0;
  };

  void run();
  bool openFile();
  void closeFile();

  const int rate_;
  const int channels_;
  const int64_t latencyUs_;
  const size_t queueLimitFrames_;
  std::unique_ptr<platform::SoundFileWriter> writer_;
  std::string path_;  // the file's, once it is open

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Chunk> queue_;
  size_t queuedFrames_ = 0;
  size_t droppedFrames_ = 0;  // since the last chunk queued
  uint64_t droppedBlocks_ = 0;
  bool started_ = false;  // a sample came
  int64_t firstHeardUs_ = 0;
  bool deviceEnded_ = false;
  bool stopping_ = false;
  bool finished_ = false;
  // The recorder's thread's, read after it is joined.
  bool opened_ = false;
  bool fileStopped_ = false;
  std::thread worker_;
};
