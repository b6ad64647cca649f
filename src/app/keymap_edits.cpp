#include "app/keymap_edits.h"

#include <memory>
#include <string>

#include "app/edit_texts.h"
#include "perform/keymap.h"
#include "perform/keymap_change.h"
#include "perform/keymap_hooks.h"
#include "platform/services.h"
#include "platform/undo_history.h"
#include "platform/window_messages.h"

namespace {

platform::UndoHistory* history() { return platform::services().undoHistory; }

std::string counted(const platform::Text& one, const platform::Text& many, int count) {
  if (count <= 1) return platform::localized(one);
  std::string text = platform::localized(many);
  if (const size_t at = text.find("%1"); at != std::string::npos) text.replace(at, 2, std::to_string(count));
  return text;
}

std::string editLabel(const KeymapChange& change) {
  const int keys = static_cast<int>(change.keys.size());
  switch (change.kind) {
    case KeymapChangeKind::ADD:
      return counted(edit_texts::ADD_ONE, edit_texts::ADD_MANY, keys);
    case KeymapChangeKind::MOVE:
      return platform::localized(edit_texts::MOVE);
    case KeymapChangeKind::SWAP:
      return platform::localized(edit_texts::SWAP);
    case KeymapChangeKind::DELETE:
      return counted(edit_texts::DELETE_ONE, edit_texts::DELETE_MANY, keys);
    case KeymapChangeKind::NONE:
    case KeymapChangeKind::REPLACE:
      break;
  }
  return counted(edit_texts::REPLACE_ONE, edit_texts::REPLACE_MANY, keys);
}

// Puts the change's keys back as they were (undone) or as it left them; the
// panel shows the bank the edit changed unless it changed the bank shown.
void restore(Keymap& keymap, const KeymapChange& change, bool undone) {
  KeymapSnapshot state = snapshotOf(keymap);
  applyChange(state, change, undone);
  restoreSnapshot(keymap, state);
  if (change.firstBank() >= 0 && !change.changesBank(keymap.currentBank)) keymap.currentBank = change.firstBank();
}

}  // namespace

KeymapEdits::KeymapEdits(Keymap& keymap) : keymap_(keymap) {}

// The history outlives the keymap its edits restore.
KeymapEdits::~KeymapEdits() {
  if (platform::UndoHistory* edits = history()) edits->clear();
}

void KeymapEdits::begin(Scope scope) {
  if (depth_++ > 0) return;
  scope_ = scope;
  cleared_ = false;
  before_ = snapshotOf(keymap_);
}

void KeymapEdits::end() {
  if (depth_ == 0 || --depth_ > 0) return;
  platform::UndoHistory* edits = history();
  if (!edits) return;
  const KeymapSnapshot after = snapshotOf(keymap_);
  const bool changed = !(after == before_);
  const bool unsaved = keymap_.dirty;
  if (scope_ == Scope::START || cleared_) {
    // What is there now is where undo stops; it is unsaved when the command
    // says so (clips named at the start were never in a keymap file).
    edits->clear();
    if (unsaved && (cleared_ || changed)) edits->resetClean();
  } else if (changed) {
    auto change = std::make_shared<const KeymapChange>(describeChange(before_, after));
    Keymap* keymap = &keymap_;
    edits->push(
        editLabel(*change), [keymap, change] { restore(*keymap, *change, true); },
        [keymap, change] { restore(*keymap, *change, false); });
    // A command that leaves the keymap unmarked (a keymap file dropped on a
    // saved one) makes its result the state without the mark.
    if (!unsaved) edits->setClean();
  }
  followClean(false);
}

void KeymapEdits::cleared() {
  if (depth_ > 0) cleared_ = true;
  if (platform::UndoHistory* edits = history()) edits->clear();
}

void KeymapEdits::saved() {
  if (platform::UndoHistory* edits = history()) edits->setClean();
}

void KeymapEdits::undo() {
  platform::UndoHistory* edits = history();
  if (!edits || !edits->canUndo()) return;
  edits->undo();
  followClean(true);
}

void KeymapEdits::redo() {
  platform::UndoHistory* edits = history();
  if (!edits || !edits->canRedo()) return;
  edits->redo();
  followClean(true);
}

void KeymapEdits::describe(platform::EditMenu& menu) const {
  const platform::UndoHistory* edits = history();
  menu = {};
  if (!edits) return;
  menu.canUndo = edits->canUndo();
  menu.canRedo = edits->canRedo();
  menu.undoText = edits->undoText();
  menu.redoText = edits->redoText();
}

void KeymapEdits::followClean(bool repaint) {
  const platform::UndoHistory* edits = history();
  if (!edits) return;
  const bool dirty = !edits->isClean();
  if (dirty != keymap_.dirty) repaint = true;
  keymap_.dirty = dirty;
  if (repaint && keymap_.hooks) keymap_.hooks->requestRepaint(0, 0, 640, 260);
}
