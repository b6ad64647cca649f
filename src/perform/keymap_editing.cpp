/*
 * Edits the key slots and keeps the panel picture in step with them. Assigning, moving, swapping
 * and deleting work on the current bank, while auto-placing searches all banks. Slots are owned by
 * the table, so an edit moves or destroys the slot itself. Thumbnails and repaints go through the
 * hooks, and only autoPlaceClip asks for them itself; after the other edits the caller has to call
 * refreshSlot.
 */
#include <utility>

#include "perform/key_grid.h"
#include "perform/keymap.h"
#include "perform/keymap_hooks.h"

namespace {

constexpr uint8_t FIRST_PANEL_CODE = 2;  // the 1 key

void repaintCell(KeymapHooks& hooks, int index) {
  // Index 13 is column 3, row 1: left 44 + 35 * 3 = 149 and top 69 + 32 = 101, so the rectangle
  // ends at 184, 125.
  const int left = keyCellLeft(index);
  const int top = keyCellTop(index);
  hooks.requestRepaint(left, top, left + KEY_CELL_WIDTH, top + KEY_CELL_HEIGHT);
}

void repaintBankLamps(KeymapHooks& hooks) { hooks.requestRepaint(9, 16, 487, 32); }

void repaintAll(KeymapHooks& hooks) { hooks.requestRepaint(0, 0, 640, 260); }

}  // namespace

// Replacing a playing slot destroys its player with it; the layer list entry
// that named it is dropped before the next performance (reconcileLayers).
int Keymap::assignClip(uint8_t code, const std::string& path) {
  auto slot = std::make_unique<KeySlot>();
  slot->setClip(path);
  slots[currentBank][code] = std::move(slot);
  bankUsed[currentBank] = true;
  return 1;
}

// Always searches from bank 0, whatever bank the panel shows.
int Keymap::autoPlaceClip(const std::string& path) {
  for (int bank = 0; bank < BANK_COUNT; ++bank) {
    for (int index = 0; index < KEYS_PER_BANK; ++index) {
      const uint8_t code = keyCodeForIndex(index);
      // Any slot counts as taken, even one without a clip.
      if (slots[bank][code]) continue;
      auto slot = std::make_unique<KeySlot>();
      slot->setClip(path);
      slots[bank][code] = std::move(slot);
      bankUsed[bank] = true;
      refreshSlot(bank, code);
      return 1;
    }
  }
  return 0;
}

int Keymap::hasSlot(uint8_t code) const { return slotAt(code) ? 1 : 0; }

// Moving a key onto itself keeps its slot.
int Keymap::moveSlot(uint8_t destination, uint8_t source) {
  if (destination != source) {
    Bank& bank = slots[currentBank];
    // The source key ends up empty, and a slot already at the destination is destroyed.
    bank[destination] = std::move(bank[source]);
  }
  dirty = true;
  return 1;
}

// Either key may be empty, in which case the swap acts as a move. Equal codes return 0 and leave
// dirty untouched.
int Keymap::swapSlots(uint8_t codeA, uint8_t codeB) {
  if (codeA == codeB) return 0;
  Bank& bank = slots[currentBank];
  std::swap(bank[codeA], bank[codeB]);
  dirty = true;
  return 1;
}

// bankUsed stays set: only clearBankFlags clears it.
int Keymap::deleteSlot(uint8_t code) {
  slots[currentBank][code].reset();
  dirty = true;
  return 1;
}

int Keymap::freeKeyCount() const {
  int used = 0;
  for (int index = 0; index < KEYS_PER_BANK; ++index) {
    // Counts slots of any kind, where clipCount counts only those holding a clip.
    if (slotAt(keyCodeForIndex(index))) ++used;
  }
  return KEYS_PER_BANK - used;
}

int Keymap::clipCount(int bank) const {
  if (bank < 0 || bank >= BANK_COUNT) return 0;
  int count = 0;
  for (int index = 0; index < KEYS_PER_BANK; ++index) {
    const KeySlot* slot = slots[bank][keyCodeForIndex(index)].get();
    if (slot && slot->hasClip) ++count;
  }
  return count;
}

int Keymap::clearBankFlags() {
  bankUsed.fill(false);
  return 1;
}

// Returns 0 only for a bad bank. An empty key is still repainted, which is how a deleted clip
// disappears from the panel.
int Keymap::refreshSlot(int bank, uint8_t code) {
  if (bank < 0 || bank >= BANK_COUNT) return 0;
  if (!hooks) return 1;
  hooks->showWaitCursor();
  if (KeySlot* slot = slots[bank][code].get()) hooks->buildThumbnail(*slot);
  // Another bank's keys are not on show, so its thumbnail is built without a repaint.
  if (bank == currentBank) {
    // The first key's clip can be the bank's first: its lamp lights up too.
    if (code == FIRST_PANEL_CODE) repaintAll(*hooks);
    const int index = indexForKeyCode(code);
    // Codes that are not panel keys give -1 and have no cell to repaint.
    if (index >= 0) repaintCell(*hooks, index);
  }
  hooks->clearCursor();
  return 1;
}

// Covers every bank, so a later bank switch finds its thumbnails built. Cells of the current bank
// are repainted one by one as each picture is done.
int Keymap::rebuildThumbnails() {
  if (!hooks) return 1;
  hooks->showWaitCursor();
  for (int bank = 0; bank < BANK_COUNT; ++bank) {
    repaintBankLamps(*hooks);
    for (int code = 0; code < SLOT_TABLE_SIZE; ++code) {
      KeySlot* slot = slots[bank][code].get();
      if (!slot) continue;
      hooks->buildThumbnail(*slot);
      const int index = indexForKeyCode(static_cast<uint8_t>(code));
      if (bank == currentBank && index >= 0) repaintCell(*hooks, index);
    }
  }
  hooks->clearCursor();
  return 1;
}
