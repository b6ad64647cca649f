#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/audio_file_decoder.h"
#include "platform/audio_playback.h"
#include "platform/clock.h"
#include "platform/sound_follower.h"

// A take's sound played on a sound output in step with a clock, fed from a
// thread of its own: the sound's frame 0 is heard at the clock's time set by
// setStartUs, and a start moved (the clock's start adjusted) is followed,
// within a picture's frame; startOver plays it again from its frame 0 (a
// looping replay's next round). Until a start is set the
// output plays silence. Nothing here ever waits for the frame tick, nor it
// for this.
class TakeSoundPlayer {
 public:
  static constexpr int SAMPLE_RATE = 48000;
  static constexpr int CHANNELS = 2;

  // The sound of path on an output of outputs, by clock (read on the
  // feeder's thread: it must be safe to read there); nullptr with error set
  // when the sound cannot be read or no output can be had.
  static std::unique_ptr<TakeSoundPlayer> open(const std::string& path, platform::Clock& clock,
                                               platform::AudioFileDecoder& files,
                                               platform::AudioPlaybackBackend& outputs, std::string& error);
  // Plays reader (at SAMPLE_RATE and CHANNELS, standing at its frame 0) on
  // output by clock.
  TakeSoundPlayer(std::unique_ptr<platform::AudioFileReader> reader, std::unique_ptr<platform::AudioPlayback> output,
                  platform::Clock& clock);
  // Stops the feeder (joined) and the output.
  ~TakeSoundPlayer();
  TakeSoundPlayer(const TakeSoundPlayer&) = delete;
  TakeSoundPlayer& operator=(const TakeSoundPlayer&) = delete;

  // The clock's time, in microseconds, at which the sound's frame 0 is heard.
  void setStartUs(int64_t startUs);
  // As setStartUs, and the sound is read again from its frame 0.
  void startOver(int64_t startUs);

 private:
  void feed();

  std::unique_ptr<platform::AudioFileReader> reader_;
  std::unique_ptr<platform::AudioPlayback> output_;
  platform::Clock& clock_;
  std::optional<platform::SoundFollower> follower_;  // on the feeder's thread only
  std::atomic<int64_t> startUs_{0};
  // 0 until a start is set; one more with each startOver.
  std::atomic<uint64_t> round_{0};
  std::mutex stopMutex_;
  std::condition_variable stopped_;
  bool stop_ = false;  // under stopMutex_
  std::thread feeder_;
};
