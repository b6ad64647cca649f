#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/undo_history.h"

namespace platform::memory {

// The undo history as a list in memory, with the clean point QUndoStack keeps.
class MemoryUndoHistory : public UndoHistory {
 public:
  void push(const std::string& label, std::function<void()> undo, std::function<void()> redo) override;
  void undo() override;
  void redo() override;
  bool canUndo() const override { return index_ > 0; }
  bool canRedo() const override { return index_ < edits_.size(); }
  std::string undoText() const override { return canUndo() ? edits_[index_ - 1].label : std::string(); }
  std::string redoText() const override { return canRedo() ? edits_[index_].label : std::string(); }
  void setClean() override { clean_ = static_cast<long>(index_); }
  void resetClean() override { clean_ = -1; }
  bool isClean() const override { return clean_ == static_cast<long>(index_); }
  void clear() override;

  size_t size() const { return edits_.size(); }

 private:
  struct Edit {
    std::string label;
    std::function<void()> undo;
    std::function<void()> redo;
  };
  std::vector<Edit> edits_;
  size_t index_ = 0;  // edits_[0, index_) are done
  long clean_ = 0;    // the index that is clean, -1 for none
};

}  // namespace platform::memory
