// The music as the beat clock's source, end to end: SDL's capture on its
// disk driver (SDL_AUDIODRIVER=disk) reads a synthesised drum loop at about
// real-time pace, and the tracker, on aubio's onsets and the tempo
// estimate, finds its tempo. Each case waits only as long as the sound
// takes to come in.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "backends/aubio/aubio_onset_detector.h"
#include "backends/sdl/sdl_audio_capture.h"
#include "beat/audio_beat_tracker.h"
#include "beat/beat_clock.h"
#include "drum_loops.h"

namespace {

constexpr int RATE = 44100;
constexpr double LOOP_SECONDS = 16.0;

struct Case {
  DrumStyle style;
  double bpm;
};

void PrintTo(const Case& c, std::ostream* out) { *out << drumStyleName(c.style) << " at " << c.bpm << " BPM"; }

class AudioSource : public ::testing::TestWithParam<Case> {};

TEST_P(AudioSource, FindsTheTempoOfTheMusicCaptured) {
  const Case& c = GetParam();
  const std::vector<float> music =
      synthesiseDrumLoop({.style = c.style, .bpm = c.bpm, .seconds = LOOP_SECONDS, .firstBeatSeconds = 0.2,
                          .sampleRate = RATE, .seed = 11});
  char path[] = "/tmp/velvamix-music-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  const auto bytes = static_cast<ssize_t>(music.size() * sizeof(float));
  const bool written = write(fd, music.data(), static_cast<size_t>(bytes)) == bytes;
  close(fd);
  setenv("SDL_DISKAUDIOFILEIN", path, 1);

  BeatClock clock;
  clock.setSource(TempoSource::AUDIO);
  platform::aubio::AubioOnsetDetectorBackend onsets;
  AudioBeatTracker tracker(clock, onsets, RATE);
  platform::sdl::SdlAudioCaptureBackend backend;
  std::string error;
  auto capture = backend.open(
      "", RATE, [&](const platform::AudioBlock& block) { tracker.push(block.samples, block.count, block.heardUs); },
      error);
  ASSERT_NE(capture, nullptr) << error;

  // Until the tempo is found, or the music and a while after it have been
  // heard: the disk driver sleeps between its reads, and a busy machine
  // makes it read slower than the music plays.
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(LOOP_SECONDS * 2.0);
  while (std::abs(tracker.lastState().bpm() - c.bpm) > 0.5 || !tracker.lastState().running) {
    if (std::chrono::steady_clock::now() > end) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  capture.reset();
  std::remove(path);
  ASSERT_TRUE(written);

  const BeatState beat = tracker.lastState();
  ASSERT_TRUE(beat.running);
  EXPECT_NEAR(beat.bpm(), c.bpm, 0.5);
  EXPECT_EQ(clock.state(), beat);
  EXPECT_EQ(tracker.droppedSamples(), 0u);
}

INSTANTIATE_TEST_SUITE_P(DrumLoops, AudioSource,
                         ::testing::Values(Case{DrumStyle::FOUR_ON_THE_FLOOR, 128}, Case{DrumStyle::BREAKBEAT, 140},
                                           Case{DrumStyle::HALF_TIME_DNB, 174}, Case{DrumStyle::SWUNG_HIP_HOP, 90}),
                         [](const auto& info) {
                           std::string name(drumStyleName(info.param.style));
                           for (char& ch : name) ch = ch == '-' ? '_' : ch;
                           return name + "_" + std::to_string(int(info.param.bpm));
                         });

}  // namespace
