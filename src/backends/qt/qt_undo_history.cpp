/*
 * Turns a pair of callbacks into a command that Qt's undo stack owns and runs. Once push has
 * handed the command over, the stack decides when a callback runs and when the command is deleted,
 * along with whatever the callbacks captured: on clear, for example, or when a push after an undo
 * discards the undone edits.
 */
#include "backends/qt/qt_undo_history.h"

#include <memory>
#include <utility>

#include <QUndoCommand>

namespace platform::qt {
namespace {

class DoneEdit : public QUndoCommand {
 public:
  DoneEdit(const std::string& label, std::function<void()> undo, std::function<void()> redo)
      : QUndoCommand(QString::fromStdString(label)), undo_(std::move(undo)), redo_(std::move(redo)) {}

  void undo() override {
    // Calling an empty std::function would throw; with this test such a step does nothing and the
    // stack still moves past it.
    if (undo_) undo_();
  }
  void redo() override {
    // QUndoStack::push redoes at once; the edit is done already.
    if (done_) {
      done_ = false;
      return;
    }
    if (redo_) redo_();
  }

 private:
  std::function<void()> undo_;
  std::function<void()> redo_;
  // True until the redo that push itself causes; a later redo follows an undo and must run the
  // callback.
  bool done_ = true;
};

}  // namespace

void QtUndoHistory::push(const std::string& label, std::function<void()> undo, std::function<void()> redo) {
  // The stack takes ownership of the command.
  stack_.push(std::make_unique<DoneEdit>(label, std::move(undo), std::move(redo)).release());
}

void QtUndoHistory::undo() { stack_.undo(); }
void QtUndoHistory::redo() { stack_.redo(); }
bool QtUndoHistory::canUndo() const { return stack_.canUndo(); }
bool QtUndoHistory::canRedo() const { return stack_.canRedo(); }
std::string QtUndoHistory::undoText() const { return stack_.undoText().toStdString(); }
std::string QtUndoHistory::redoText() const { return stack_.redoText().toStdString(); }
void QtUndoHistory::setClean() { stack_.setClean(); }
void QtUndoHistory::resetClean() { stack_.resetClean(); }
bool QtUndoHistory::isClean() const { return stack_.isClean(); }
void QtUndoHistory::clear() { stack_.clear(); }

}  // namespace platform::qt
