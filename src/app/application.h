#pragma once
#include <memory>

#include "perform/midi_map.h"
#include "video/stage.h"

class Keymap;
class FileCommands;
class MidiLearn;
class Panel;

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
  // MIDI (app/application_midi.cpp): the map a performance plays by, read
  // again at every start, and learning in the editor.
  MidiMap midiMap = MidiMap::defaults();
  std::unique_ptr<MidiLearn> midiLearn;

  // Display side (app/application_display.cpp), on the backends in force and
  // the current main window.
  int enterFullScreen();
  int leaveFullScreen();
  int createDirectDraw();
  int setFullScreenMode();

  // Start-up (app/application.cpp).
  int initialize();

  // MIDI (app/application_midi.cpp). Reads the map file; a bad one is
  // reported on the standard error and the default map applies.
  void loadMidiMap();
  // Connects the input ports the settings name, for a performance or learning.
  void connectMidiPorts();
  // Messages that arrived while the editor shows: learning takes a note,
  // everything else is dropped.
  void midiArrived();
  // The MIDI menu commands; false for any other command.
  bool runMidiCommand(int command);
};
