/*
 * Moves an index along one list of edits, so undone edits stay ready for redo until the next push
 * drops them. push only records an edit; it does not run it.
 */
#include "support/memory_undo_history.h"

#include <utility>

namespace platform::memory {

void MemoryUndoHistory::push(const std::string& label, std::function<void()> undo, std::function<void()> redo) {
  edits_.resize(index_);
  // A clean point among the dropped edits cannot be reached again: clean at 3, undone to 1, a push
  // makes it -1.
  if (clean_ > static_cast<long>(index_)) clean_ = -1;
  edits_.push_back({label, std::move(undo), std::move(redo)});
  ++index_;
}

void MemoryUndoHistory::undo() {
  if (!canUndo()) return;
  --index_;
  if (edits_[index_].undo) edits_[index_].undo();
}

void MemoryUndoHistory::redo() {
  if (!canRedo()) return;
  if (edits_[index_].redo) edits_[index_].redo();
  ++index_;
}

void MemoryUndoHistory::clear() {
  edits_.clear();
  index_ = 0;
  clean_ = 0;
}

}  // namespace platform::memory
