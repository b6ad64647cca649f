#pragma once
#include <functional>
#include <string>

namespace platform {

// The editor's undo and redo: a line of edits, each already done when it is
// pushed, with the functions that take it back and do it again. Its clean
// point is the state last saved (or opened, or new); the editor's unsaved
// mark follows isClean. Used on the UI thread only.
class UndoHistory {
 public:
  virtual ~UndoHistory() = default;

  // An edit just done, named by label (in the user's language); the edits
  // that could be redone are dropped, and with them a clean point among them.
  virtual void push(const std::string& label, std::function<void()> undo, std::function<void()> redo) = 0;
  // Each runs the edit's function and moves along the line; nothing when
  // there is nothing to undo or redo.
  virtual void undo() = 0;
  virtual void redo() = 0;
  virtual bool canUndo() const = 0;
  virtual bool canRedo() const = 0;
  // The label of the edit undo (redo) would take back (do again); "" for none.
  virtual std::string undoText() const = 0;
  virtual std::string redoText() const = 0;

  // The state now is the clean point.
  virtual void setClean() = 0;
  // No state in the line is the clean point (what is shown was never saved);
  // isClean stays false until setClean.
  virtual void resetClean() = 0;
  virtual bool isClean() const = 0;
  // Forgets every edit; the state now is the clean point.
  virtual void clear() = 0;
};

}  // namespace platform
