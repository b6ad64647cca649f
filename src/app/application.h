#pragma once
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "beat/sync_options.h"
#include "beat/tempo_source.h"
#include "app/osc_choice.h"
#include "perform/midi_map.h"
#include "takes/take.h"
#include "video/stage.h"

class Autopilot;
class BeatClock;
class BeatSources;
struct BeatRunOptions;
class EditorHost;
class Keymap;
class KeymapEdits;
class KeymapHooks;
class FileCommands;
class MidiLearn;
class Panel;
class SoundCapture;
class SoundRecorder;
class TakeArchive;
class TakeRecorder;
namespace platform {
struct BeatMenu;
}

// The one object that owns every long-lived object of the program: the
// keymap, the editor's file commands and panel, and the full-screen stage it
// performs on (app/application_display.cpp binds the stage to the program's
// own display, keyboard and window).
class Application : public Stage {
 public:
  Application();
  ~Application() override;
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // In the order they depend on each other: the file commands and the panel
  // work on the keymap.
  std::unique_ptr<Keymap> keymap;
  std::unique_ptr<FileCommands> fileCommands;
  std::unique_ptr<Panel> panel;
  // The edits of the keymap, for undo and redo (app/keymap_edits.cpp).
  std::unique_ptr<KeymapEdits> edits;
  // MIDI (app/application_midi.cpp): the map a performance plays by, read
  // again at every start, and learning in the editor.
  MidiMap midiMap = MidiMap::defaults();
  std::unique_ptr<MidiLearn> midiLearn;
  // Where the performances' takes are kept; null until initialize.
  std::unique_ptr<TakeArchive> takes;
  // Where initialize puts it; "" for the XDG data folder's velvamix/takes.
  std::string takesFolder;
  // File's recent keymaps as the menu showed them last, by index.
  std::vector<std::string> listedRecentKeymaps;
  // The take the AUTOPILOT plays and renders ("" for the newest), and MODE.
  std::string chosenTake;
  bool autopilotLoop = false;

  // The beat (app/application_beat.cpp): the program's one beat clock, which
  // every live performance's keymap plays by, and the source running into
  // it, both from initialize on.
  std::unique_ptr<BeatClock> beatClock;
  std::unique_ptr<BeatSources> beatSources;
  // The source chosen, and the capture device the music is heard from and
  // whose sound every take records ("" the default input); with no audio
  // input, the music alone is heard and recorded, from the default input.
  TempoSource tempoSource = TempoSource::OFF;
  std::string audioInput;
  bool noAudioInput = true;
  // What plays on the beat is the stage's sync, which each performance's
  // mixer takes.

  // Every performance is recorded; the take of the last one that received a
  // key record (also when it could not be kept in the archive).
  std::unique_ptr<TakeRecorder> recorder;
  std::shared_ptr<const Take> lastTake;

  // Streaming (app/application_stream.cpp): --stream URL sends every
  // performance of this run there, over the choice the stream dialog
  // remembers.
  std::optional<std::string> streamUrlForRun;

  // The next performance replays take (its own keymap, from its starting
  // state), merged with what the performer plays; armed until it ends.
  void armAutopilot(std::shared_ptr<const Take> take, bool loop);
  bool autopilotArmed() const { return autopilotTake_ != nullptr; }
  // The keymap the performance plays: the autopilot's during a replay.
  Keymap* performedKeymap() const;

  // Display side (app/application_display.cpp), on the backends in force and
  // the current main window.
  int enterFullScreen();
  int leaveFullScreen();
  int createDirectDraw();
  int setFullScreenMode();

  // Start-up (app/application.cpp). The file commands and the panel reach the
  // editor through host, the keymap its thumbnails and repaints through hooks;
  // both outlive the application.
  int initialize(EditorHost& host, KeymapHooks& hooks);

  // MIDI (app/application_midi.cpp). Reads the map file; a bad one is
  // reported on the standard error and the default map applies.
  void loadMidiMap();
  // Connects the input ports the settings name, for a performance or learning.
  void connectMidiPorts();
  // Messages that arrived while the editor shows: learning takes a note,
  // everything else is dropped.
  void midiArrived();
  // OSC (app/application_osc.cpp): messages that arrived outside a
  // performance, taken on the UI thread (only a request to perform acts).
  void oscArrived();
  // Listens as choice says (stops when it is off); the line saying why it
  // cannot is kept in oscProblem, for the menu, and written once on the
  // standard error.
  void listenForOsc(const OscChoice& choice);
  std::string oscProblem;
  // The choice listenForOsc listened by last: what the OSC menu shows and
  // changes (app/osc_menu.cpp).
  OscChoice oscChoice;
  // The MIDI menu commands; false for any other command.
  bool runMidiCommand(int command);

  // The beat (app/application_beat.cpp). Reads the choices the settings
  // remember and starts the source.
  void loadBeatChoices();
  // The command line's choices for this run, over the remembered ones; a
  // source that cannot run says so on the standard error.
  void useBeatOptions(const BeatRunOptions& options);
  // Chooses the source and starts it; remember writes it to the settings.
  void chooseTempoSource(TempoSource source, bool remember);
  // Chooses the audio input: none, or device ("" the default); remember
  // writes it to the settings.
  void chooseAudioInput(bool none, const std::string& device, bool remember);
  // The tempo, audio input and sync menu commands; false for any other.
  bool runBeatCommand(int command);
  // Fills in what those menus show; the sound inputs are listed afresh.
  void describeBeatMenu(platform::BeatMenu& menu);
  // What the editor's title shows of the beat: the tempo while a source
  // other than off is chosen, "" otherwise. Never waits.
  std::string beatStatusText() const;

 protected:
  // A request from OSC to end the performance ends it as the full-screen
  // window's close does (app/application_osc.cpp).
  void tickEnded() override;

 private:
  std::string oscProblemWritten_;  // the last oscProblem written, "" after a success
  std::shared_ptr<const Take> autopilotTake_;
  bool autopilotLoop_ = false;
  std::unique_ptr<Autopilot> autopilot_;
  std::unique_ptr<Keymap> autopilotKeymap_;  // plays by autopilot_'s clock, so goes first
  // The performance's sound (app/application_sound.cpp): the recorder, fed
  // by the music's capture or, when the music is not heard, by a capture of
  // the performance's own, which goes first.
  std::unique_ptr<SoundRecorder> soundRecorder_;
  std::unique_ptr<SoundCapture> performanceCapture_;
  // Where the performance's sound comes from (recorded and streamed), once
  // openPerformanceSound found it; null without sound.
  SoundCapture* performanceSound_ = nullptr;
  SoundCapture* openPerformanceSound();
  bool canRecordSound() const;
  void startSoundRecording(const std::string& keymapName);
  // The sound into take, or away when there is no take.
  void finishSoundRecording(Take* take);
  // The performance's live stream, when the choice in force sends it out:
  // started once the display is set up (its rate is the display's), with
  // the performance's sound when there is one; stopped with one line on the
  // standard error that sums it up.
  bool streamWanted() const;
  void startStream(SoundCapture* sound);
  void stopStream();
  // A URL that cannot work is said once a run, not at every performance.
  std::optional<std::string> urlProblemSaid_;
  std::shared_ptr<std::atomic<bool>> failureSaid_;
  std::string failureSaidFor_;
  // The tempo menu's line: the tempo, or that there is none.
  std::string tempoLine() const;

  // The capture devices the audio input menu showed last, by index.
  std::vector<std::string> listedAudioInputs_;
  uint32_t liveAlternateCounter_ = 0;
  bool liveStrobeToggle_ = true;
  SyncOptions liveSync_;
};
