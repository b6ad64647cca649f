#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/beat_texts.h"
#include "beat/tempo_source.h"

class AudioBeatTracker;
class BeatClock;
class SoundCapture;
namespace platform {
class AudioCapture;
}

// The capture devices of the sound system in force, as it shows them now;
// when there are none, why (the backend's words, or that there is no sound
// system).
struct SoundInputs {
  std::vector<std::string> devices;
  std::string reason;
};
SoundInputs listSoundInputs();

// Why a source cannot be chosen with the services in force; null when it
// can. The music needs the sound inputs listed.
const beat_texts::Reason* midiClockUnavailable();
const beat_texts::Reason* musicUnavailable(const SoundInputs& inputs);

// The source that feeds the program's beat clock, running: nothing for taps
// (the performance taps the clock itself), the MIDI input's timing messages
// through a MidiClockFollower on the MIDI backend's thread, or the sound of a
// capture device (in its own format, a mono mix of it) through an
// AudioBeatTracker on a thread of its own. Used
// from the UI thread only; destroying it stops what runs.
class BeatSources {
 public:
  // The rate the tracker hears the music at, whatever the device's own.
  static constexpr int TRACKER_SAMPLE_RATE = 44100;

  explicit BeatSources(BeatClock& clock);
  ~BeatSources();
  BeatSources(const BeatSources&) = delete;
  BeatSources& operator=(const BeatSources&) = delete;

  // Stops what runs, makes source the clock's and starts it (the music from
  // audioDevice, "" the default input). false when it cannot run: the clock
  // then has the source but stays stopped, and problem() says why.
  bool start(TempoSource source, const std::string& audioDevice);
  // Stops what runs and sets the clock's source to off.
  void stop();

  TempoSource source() const { return source_; }
  // Why the source last started is not running; null when it runs. The
  // MIDI clock is listened to whenever there is a MIDI input, so its problem
  // is whatever midiClockUnavailable says now.
  const beat_texts::Reason* problem() const;
  // The backend's own words about the problem, "" when it had none.
  const std::string& problemDetail() const { return detail_; }
  // The capture and the tracker while the music is the source; null
  // otherwise. The capture's sound can be recorded meanwhile.
  const platform::AudioCapture* capture() const;
  SoundCapture* soundCapture() const { return capture_.get(); }
  const AudioBeatTracker* tracker() const { return tracker_.get(); }

 private:
  class MidiTiming;

  void stopRunning();
  bool startMidi();
  bool startMusic(const std::string& device);
  bool fail(const beat_texts::Reason& reason, std::string detail = {});

  BeatClock& clock_;
  TempoSource source_ = TempoSource::OFF;
  const beat_texts::Reason* problem_ = nullptr;
  std::string detail_;
  // Shared with the listener the MIDI input calls, which may still be
  // running a call while stop takes it away.
  std::shared_ptr<MidiTiming> midi_;
  // The capture delivers to the tracker until it is destroyed, so it goes
  // first.
  std::unique_ptr<AudioBeatTracker> tracker_;
  std::unique_ptr<SoundCapture> capture_;
};
