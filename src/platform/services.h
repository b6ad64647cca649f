#pragma once
#include <cstdint>

namespace platform {

class ClipBackend;
class ClipPreparer;
class VideoEncoderBackend;
class DisplayBackend;
class InputBackend;
class MidiInput;
class OscServer;
class AudioCaptureBackend;
class AudioPlaybackBackend;
class OnsetDetectorBackend;
class AudioFileDecoder;
class SoundFileWriterBackend;
class Clock;
class PacingClock;
class Settings;
class TranslationService;
class WindowSystem;
class MessageBoxService;
class QuestionBoxService;
class FileDialogService;
class ListDialogService;
class ProgressDialogService;
class UndoHistory;
class KeyGuideService;
class DesktopService;
class StreamConnector;
class StreamDialogService;
struct HeadlessStage;

// Makes a stage whose display is in the pixel format of greenMask; callable
// from any thread (headless_stage.h says what a stage is).
using HeadlessStageMaker = HeadlessStage (*)(uint32_t greenMask);

// Every backend the program runs on, none owned. A field left null is a
// service nobody installed; each one's header says what its callers then do.
struct Services {
  ClipBackend* clips = nullptr;                    // every open fails
  ClipPreparer* clipPreparer = nullptr;            // nothing can be prepared
  VideoEncoderBackend* videoEncoders = nullptr;    // no video can be written
  HeadlessStageMaker headlessStages = nullptr;     // renders cannot start
  DisplayBackend* display = nullptr;               // creating a display fails
  InputBackend* input = nullptr;                   // creating an input system fails
  MidiInput* midi = nullptr;                       // no MIDI
  OscServer* osc = nullptr;                        // no OSC
  AudioCaptureBackend* audioCapture = nullptr;     // no sound input
  AudioPlaybackBackend* audioPlayback = nullptr;   // no sound output
  OnsetDetectorBackend* onsets = nullptr;          // no sound analysis
  AudioFileDecoder* audioFiles = nullptr;          // no sound file can be read
  SoundFileWriterBackend* soundFileWriters = nullptr;  // no sound can be recorded
  Clock* programClock = nullptr;                   // programClock() is a steady clock
  PacingClock* pacingClock = nullptr;              // pacingClock() is a steady clock
  Settings* settings = nullptr;                    // nothing is remembered
  TranslationService* translation = nullptr;       // texts show in their source form
  WindowSystem* windows = nullptr;                 // no window can be made
  MessageBoxService* messageBoxes = nullptr;       // a box answers its default button
  QuestionBoxService* questionBoxes = nullptr;     // a question answers its first button
  FileDialogService* fileDialogs = nullptr;        // every dialog is cancelled
  ListDialogService* listDialogs = nullptr;        // every choice is cancelled
  ProgressDialogService* progressDialogs = nullptr;  // work runs unseen, without cancel
  UndoHistory* undoHistory = nullptr;              // edits cannot be undone
  KeyGuideService* keyGuide = nullptr;             // the key guide cannot be shown
  DesktopService* desktop = nullptr;               // no folder can be opened in the file manager
  StreamConnector* streamConnector = nullptr;      // no performance can be streamed
  StreamDialogService* streamDialogs = nullptr;    // the stream dialog is cancelled

  bool operator==(const Services&) const = default;
};

// The services in force. Read on any thread; installed only while no other
// thread runs work that reads them.
const Services& services();

// The services in force, with the non-null ones of added in their place: what
// a scope installs to add to an outer scope's services.
Services servicesWith(const Services& added);

// Installs services for the life of a scope: the services it changes from
// those in force. The services in force are always what the live scopes
// changed, applied in the order they began, so a scope that ends takes out
// only its own changes, also when an inner scope outlives it (a fixture's
// dialogs destroyed after its TearDown), and nothing of an ended scope stays
// installed. Fixtures, a program's main and a tool's command each install in
// one line:
//   platform::ScopedServices installed(platform::servicesWith({.clips = &clips}));
class ScopedServices {
 public:
  // Exactly these services, whatever was in force.
  explicit ScopedServices(const Services& services);
  ~ScopedServices();
  ScopedServices(const ScopedServices&) = delete;
  ScopedServices& operator=(const ScopedServices&) = delete;

 private:
  // Sets in services what this scope changed from what it found.
  void applyChanges(Services& services) const;

  Services before_;
  Services installed_;
};

}  // namespace platform
