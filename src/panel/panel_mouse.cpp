/*
 * Turns mouse moves, presses and releases into bank changes, slot edits and posted commands. A
 * press notes what it began on in dragging, pressedTransport and buttonHeld, and the release reads
 * these to decide what happens. Between the two, onMouseMove repaints the dragged thumbnail along
 * the pointer's way; the slots themselves change only on release.
 */
#include "panel/panel.h"
#include "perform/editor_host.h"
#include "perform/keymap.h"
#include "perform/midi_learn.h"
#include "platform/window.h"
#include "resources/commands.h"

namespace {

// Hit tests give a grid index while slots are looked up by key code; this leads from one to the
// other.
uint8_t code(int index) { return Keymap::keyCodeForIndex(index); }

// The menu command of side button 1-6.
int sideButtonCommand(int button) {
  switch (button) {
    case 1:
      return CMD_KEY_GUIDE;
    case 2:
      return CMD_SAVE_KEYMAP;
    case 3:
      return CMD_OPEN_KEYMAP;
    case 4:
      return CMD_EXIT;
    case 5:
      return CMD_OPEN_AVI;
    case 6:
      return CMD_MOTION;
    default:
      return 0;
  }
}

}  // namespace

int Panel::selectBankAt(int x, int y) {
  int bank = 0;
  Keymap* keymap = host_.keymap();
  if (!hitBankRow(x, y, bank) || keymap == nullptr) return 0;
  // Set before the repaint, which paints at once from the keymap.
  keymap->currentBank = bank;
  repaintBankChange();
  return 1;
}

int Panel::onMouseMove(int x, int y) {
  // Stored first because painting places the dragged thumbnail by these fields.
  mouseX = x;
  mouseY = y;
  if (dragging) {
    int index = 0;
    if (platform::WindowHandle window = host_.window()) {
      window->setCursor(hitKeyGrid(x, y, index) ? platform::CursorShape::Arrow
                                                : platform::CursorShape::Delete);
    }
    requestRepaint(mouseX - grabX, mouseY - grabY, mouseX - grabX + 32, mouseY - grabY + 24);
    // Clears the thumbnail from its former place, so prevMouseX and prevMouseY may be updated only
    // after this.
    requestRepaint(prevMouseX - grabX, prevMouseY - grabY, prevMouseX - grabX + 32, prevMouseY - grabY + 24);
  }
  prevMouseX = mouseX;
  prevMouseY = mouseY;
  return 1;
}

int Panel::onButtonDown(int x, int y) {
  Keymap* keymap = host_.keymap();
  if (keymap == nullptr) return 1;
  // While MIDI learn is armed a click on a key picks it, empty or not, and
  // drags nothing.
  if (MidiLearn* learn = host_.midiLearn(); learn && learn->stage() != MidiLearn::Stage::Off && !dragging) {
    int index = 0;
    // A miss or a refused key falls through to the ordinary press handling.
    if (hitKeyGrid(x, y, index) && learn->pickKey(code(index))) {
      repaintAll();  // the title says which key
      return 1;
    }
  }
  // A drag can still be going on here, after a release on an F-key box; its key and grab offset
  // are then kept.
  if (!dragging) {
    selectBankAt(x, y);
    int index = 0;
    if (hitKeyGrid(x, y, index) && keymap->hasSlot(code(index)) == 1) {
      dragIndex = index;
      int kx = 0;
      int ky = 0;
      keyOrigin(index, kx, ky);
      grabX = x - kx;
      grabY = y - ky;
      dragging = true;
    }
  }
  pressedTransport = dragging ? 0 : hitTransport(x, y);
  int button = 0;
  if (!buttonHeld && hitSideButton(x, y, button)) {
    pressedButton = button;
    repaintSideButtons();
    buttonHeld = true;
  }
  return 1;
}

int Panel::onButtonUp(int x, int y) {
  Keymap* current = host_.keymap();
  if (current == nullptr) return 1;
  if (dragging) {
    Keymap& keymap = *current;
    int target = 0;
    int bank = 0;
    if (hitKeyGrid(x, y, target)) {
      if (keymap.hasSlot(code(target)) == 1) {
        keymap.swapSlots(code(target), code(dragIndex));
      } else {
        // An empty target takes the slot over; an occupied one, the dragged key itself included,
        // goes through the swap above.
        keymap.moveSlot(code(target), code(dragIndex));
      }
      // Cleared before the repaints, or they would draw the thumbnail at the pointer again.
      dragging = false;
      repaintKey(target);
      repaintKey(dragIndex);
      requestRepaint(mouseX - 32, mouseY - 24, mouseX + 32, mouseY + 24);
    } else if (hitBankRow(x, y, bank)) {
      // Dropped on an F-key box: the drag goes on and the next release decides.
    } else {
      // Released outside both the grid and the bank row, the dragged key loses its slot.
      keymap.deleteSlot(code(dragIndex));
      dragging = false;
      repaintKey(dragIndex);
      requestRepaint(mouseX - 32, mouseY - 24, mouseX + 32, mouseY + 24);
    }
  }
  // A transport box acts on a click that began and ends on it.
  if (pressedTransport != 0) {
    const int command = pressedTransport;
    pressedTransport = 0;
    platform::WindowHandle window = host_.window();
    if (!dragging && hitTransport(x, y) == command && window != nullptr) window->postCommand(command);
  }
  int button = 0;
  if (buttonHeld && hitSideButton(x, y, button)) {
    // Kept aside because the field must be 0 when the repaint draws the button released.
    const int pressed = pressedButton;
    buttonHeld = false;
    pressedButton = 0;
    repaintSideButtons();
    const int command = sideButtonCommand(button);
    platform::WindowHandle window = host_.window();
    // Pressing button 2 and releasing on 3 redraws the buttons but posts nothing.
    if (pressed == button && command != 0 && window != nullptr) window->postCommand(command);
  }
  return 1;
}
