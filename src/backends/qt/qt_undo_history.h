#pragma once
#include <functional>
#include <string>

#include <QUndoStack>

#include "platform/undo_history.h"

namespace platform::qt {

// The undo history on a QUndoStack. An edit arrives already done, so its
// command skips the first redo the stack runs as it is pushed.
class QtUndoHistory : public UndoHistory {
 public:
  void push(const std::string& label, std::function<void()> undo, std::function<void()> redo) override;
  void undo() override;
  void redo() override;
  bool canUndo() const override;
  bool canRedo() const override;
  std::string undoText() const override;
  std::string redoText() const override;
  void setClean() override;
  void resetClean() override;
  bool isClean() const override;
  void clear() override;

  const QUndoStack& stack() const { return stack_; }

 private:
  QUndoStack stack_;
};

}  // namespace platform::qt
