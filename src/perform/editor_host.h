#pragma once
#include <string>

#include "platform/handles.h"

class Keymap;
class MidiLearn;

// What the panel's AUTOPILOT and MODE boxes show.
struct AutopilotView {
  bool shown = false;  // false: the boxes stay as the skin draws them
  std::string take;    // the chosen take, in words; "" when there is none
  bool loop = false;  // replays loop instead of playing once
};

// What the editor's subsystems (the file commands, the panel) get from their
// owner: the keymap being edited, the window they belong to, the program's
// title and the current keymap file's name, and a repaint of the whole panel.
// The window changes at every switch between the editor and full screen, so it
// is asked for at each use, never kept. Every answer may be empty (no keymap,
// no window): the caller then does nothing.
class EditorHost {
 public:
  virtual ~EditorHost() = default;
  virtual Keymap* keymap() = 0;
  virtual platform::WindowHandle window() = 0;
  // The program's title without the file name ("VelvamixFree ver.0.92").
  virtual std::string windowTitle() = 0;
  // The file-name part of the current keymap file, "" for none.
  virtual std::string currentFileName() = 0;
  virtual void setCurrentFileName(const std::string& name) = 0;
  // Repaints the whole panel at once.
  virtual void repaintAll() = 0;
  // MIDI learn, when the editor offers it.
  virtual MidiLearn* midiLearn() { return nullptr; }
  virtual AutopilotView autopilotView() { return {}; }
  // New emptied the keymap (also as part of Open): no edit before it can be
  // undone, and the empty keymap is the state without the unsaved mark.
  virtual void keymapCleared() {}
  // The keymap was written to a file: its state now has no unsaved mark.
  virtual void keymapSaved() {}
};
