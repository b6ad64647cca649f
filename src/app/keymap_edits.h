#pragma once

#include "perform/keymap_snapshot.h"

class Keymap;
namespace platform {
struct EditMenu;
}

// The editor's edits of the keymap into the undo history in force
// (platform::Services::undoHistory), in one place: each message that may
// edit is a scope; its end compares the keymap with its start and pushes
// what changed as one edit, named by what it did. The keymap's unsaved mark
// then follows the history's clean point. Without a history nothing is
// recorded and the commands' own marks stay.
class KeymapEdits {
 public:
  explicit KeymapEdits(Keymap& keymap);
  ~KeymapEdits();
  KeymapEdits(const KeymapEdits&) = delete;
  KeymapEdits& operator=(const KeymapEdits&) = delete;

  // What the scope is: an edit the user can take back, or the files named at
  // the start, which make the state the history begins from.
  enum class Scope { EDIT, START };
  // A message that may edit begins and ends; scopes within it fold into it.
  void begin(Scope scope = Scope::EDIT);
  void end();

  // New emptied the keymap: the history starts again, clean.
  void cleared();
  // The keymap was saved: its state now is the clean point.
  void saved();

  void undo();
  void redo();
  void describe(platform::EditMenu& menu) const;

 private:
  // Sets the unsaved mark from the history, and repaints when it changed or
  // when repaint is asked for.
  void followClean(bool repaint);

  Keymap& keymap_;
  int depth_ = 0;
  Scope scope_ = Scope::EDIT;
  bool cleared_ = false;
  KeymapSnapshot before_;
};
