#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "beat/beat_state.h"

class BeatClock;
namespace platform {
class OnsetDetectorBackend;
}

// The beat of the music heard: captured blocks go into a bounded queue
// (push never waits; what does not fit is dropped and counted), a thread of
// the tracker's own runs the onset analysis and the tempo estimate, and
// publishes to the clock as TempoSource::AUDIO beats predicted ahead on the
// program clock, placed where they were heard.
class AudioBeatTracker {
 public:
  AudioBeatTracker(BeatClock& clock, platform::OnsetDetectorBackend& onsets, int sampleRate);
  ~AudioBeatTracker();  // stops and joins the thread
  AudioBeatTracker(const AudioBeatTracker&) = delete;
  AudioBeatTracker& operator=(const AudioBeatTracker&) = delete;

  // On the capture thread: count mono samples whose first was heard at
  // heardUs of the program clock.
  void push(const float* samples, size_t count, int64_t heardUs);
  uint64_t droppedSamples() const;
  // The last state published; not running before a tempo is found.
  BeatState lastState() const;

 private:
  class Worker;
  std::unique_ptr<Worker> worker_;
};
