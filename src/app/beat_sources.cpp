/*
 * Runs at most one feeder of the beat clock at a time: a listener on the MIDI input, or a sound
 * capture with a beat tracker. start() tears down whatever ran, tells the clock its new source and
 * then sets up the feeder, leaving a reason in problem_ if that fails. The feeders work on other
 * threads, so the order in which they are taken down matters as much as the order in which they
 * are set up.
 */
#include "app/beat_sources.h"

#include "app/sound_capture.h"

#include <mutex>
#include <utility>

#include "app/sound_capture.h"
#include "beat/audio_beat_tracker.h"
#include "beat/beat_clock.h"
#include "beat/midi_clock_follower.h"
#include "platform/audio_capture.h"
#include "platform/midi_input.h"
#include "platform/onset_detector.h"
#include "platform/services.h"

SoundInputs listSoundInputs() {
  SoundInputs inputs;
  platform::AudioCaptureBackend* backend = platform::services().audioCapture;
  // Both the list and the reason stay empty here; musicUnavailable tells this case apart by
  // looking at the service itself.
  if (!backend) return inputs;
  inputs.devices = backend->captureDevices(inputs.reason);
  return inputs;
}

const beat_texts::Reason* midiClockUnavailable() {
  platform::MidiInput* input = platform::services().midi;
  return !input || !input->available() ? &beat_texts::NO_MIDI : nullptr;
}

const beat_texts::Reason* musicUnavailable(const SoundInputs& inputs) {
  if (!platform::services().audioCapture) return &beat_texts::NO_SOUND_SYSTEM;
  // Tested after the sound system, since a missing backend also gives an empty list and would
  // otherwise be reported as a missing device.
  if (inputs.devices.empty()) return &beat_texts::NO_CAPTURE_DEVICE;
  if (!platform::services().onsets) return &beat_texts::NO_ANALYSIS;
  return nullptr;
}

// The MIDI input's timing messages, on its thread, into the follower and on
// to the clock; detach stops them reaching the clock even when the input
// still runs a call.
class BeatSources::MidiTiming {
 public:
  explicit MidiTiming(BeatClock& clock) : clock_(&clock) {}

  void take(const platform::MidiTiming& timing) {
    // Held through the publishing, so detach waits for a call in progress, and once it returns the
    // clock is not touched from here again.
    const std::lock_guard lock(mutex_);
    if (!clock_) return;
    // Publishes only when the follower reports a change worth passing on; other messages just
    // update it.
    if (follower_.receive(timing)) clock_->publish(TempoSource::MIDI, follower_.state());
  }

  void detach() {
    const std::lock_guard lock(mutex_);
    clock_ = nullptr;
  }

 private:
  std::mutex mutex_;
  BeatClock* clock_;
  MidiClockFollower follower_;
};

BeatSources::BeatSources(BeatClock& clock) : clock_(clock) {}

BeatSources::~BeatSources() { stopRunning(); }

bool BeatSources::start(TempoSource source, const std::string& audioDevice) {
  stopRunning();
  source_ = source;
  problem_ = nullptr;
  detail_.clear();
  // Set before the feeder starts, because timing can arrive on another thread as soon as the
  // listener is in place.
  clock_.setSource(source);
  switch (source) {
    case TempoSource::MIDI: return startMidi();
    case TempoSource::AUDIO: return startMusic(audioDevice);
    case TempoSource::TAP:
    case TempoSource::OFF: break;
  }
  return true;
}

void BeatSources::stop() { start(TempoSource::OFF, {}); }

const platform::AudioCapture* BeatSources::capture() const { return capture_ ? &capture_->capture() : nullptr; }

const beat_texts::Reason* BeatSources::problem() const {
  // Asked afresh each time, so the problem goes away by itself when a MIDI system appears, without
  // another start().
  if (source_ == TempoSource::MIDI && !problem_) return midiClockUnavailable();
  return problem_;
}

// Always false, so that a starting method can record its problem and return in one statement.
bool BeatSources::fail(const beat_texts::Reason& reason, std::string detail) {
  problem_ = &reason;
  detail_ = std::move(detail);
  return false;
}

bool BeatSources::startMidi() {
  platform::MidiInput* input = platform::services().midi;
  if (!input) return fail(beat_texts::NO_MIDI);
  // Listened to even while the input finds no MIDI system: one that comes
  // (a JACK server started later) is followed at once.
  midi_ = std::make_shared<MidiTiming>(clock_);
  // The listener holds its own share of the MidiTiming: a call still running after midi_ is reset
  // works on a living object.
  input->setTimingListener(
      [timing = midi_](const platform::MidiTiming& message) { timing->take(message); });
  return true;
}

bool BeatSources::startMusic(const std::string& device) {
  SoundInputs inputs = listSoundInputs();
  if (const beat_texts::Reason* reason = musicUnavailable(inputs)) return fail(*reason, std::move(inputs.reason));
  std::string error;
  capture_ = SoundCapture::open(device, error);
  if (!capture_) return fail(beat_texts::CAPTURE_FAILED, std::move(error));
  // The tracker and the capture are given the same rate; if they differed, the tracker would
  // misjudge the time between beats.
  tracker_ = std::make_unique<AudioBeatTracker>(clock_, *platform::services().onsets, TRACKER_SAMPLE_RATE);
  capture_->setTracker(tracker_.get(), TRACKER_SAMPLE_RATE);
  return true;
}

// Does nothing when nothing runs, so start() and the destructor can call it freely.
void BeatSources::stopRunning() {
  if (midi_) {
    // Removing the listener comes first, to end new calls; detach then deals with one that has
    // already begun.
    if (platform::MidiInput* input = platform::services().midi) input->setTimingListener({});
    midi_->detach();
    midi_.reset();
  }
  // No block arrives once the capture is gone; then the tracker's thread is
  // joined.
  capture_.reset();
  tracker_.reset();
}
