/*
 * Maps a panel position to the key, bank, side button or transport command at that place, from
 * fixed geometry alone. A miss returns 0 and, except in hitSideButton, leaves the output
 * untouched.
 */
#include "panel/panel.h"
#include "resources/commands.h"

int Panel::hitKeyGrid(int x, int y, int& index) const {
  if (x < KEY_GRID_LEFT || x > 391 || y < KEY_GRID_TOP || y > 189) return 0;
  const int gridX = x - KEY_GRID_LEFT;
  const int gridY = y - KEY_GRID_TOP;
  // Only the first 32 columns and 24 rows of each pitch belong to a key; the remainder is a gap.
  if (gridX % KEY_PITCH_X > 31 || gridY % KEY_PITCH_Y > 23) return 0;
  index = KEY_COLUMNS * (gridY / KEY_PITCH_Y) + gridX / KEY_PITCH_X;
  return 1;
}

int Panel::hitBankRow(int x, int y, int& bank) const {
  if (x < 9 || x > 486 || y < 16 || y > 32) return 0;
  if (x <= 159) {
    bank = (x - 9) / 38;
  } else if (x >= 168 && x <= 318) {
    bank = 4 + (x - 168) / 38;
  } else if (x >= 336) {
    bank = 8 + (x - 336) / 38;
  } else {
    return 0;
  }
  return 1;
}

int Panel::hitSideButton(int x, int y, int& button) const {
  button = 0;
  if (x < 590 || x > 602 || y < 17 || y > 142) return 0;
  // Buttons are 15 high and 22 apart: y 31 is still button 1, 32 to 38 is a gap, 39 begins button
  // 2.
  if ((y - 17) % 22 > 14) return 0;
  button = (y - 17) / 22 + 1;
  return 1;
}

void Panel::keyOrigin(int index, int& x, int& y) {
  const int i = index & 0xFF;
  x = keyCellLeft(i);
  y = keyCellTop(i);
}

int Panel::hitTransport(int x, int y) const {
  auto inside = [x, y](const platform::Rect& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; };
  if (inside(AUTOPILOT_BOX)) return CMD_CHOOSE_TAKE;
  if (inside(STOP_BOX)) return CMD_AUTOPILOT_STOP;
  if (inside(PLAY_BOX)) return CMD_AUTOPILOT_PLAY;
  if (inside(MODE_BOX)) return CMD_AUTOPILOT_MODE;
  return 0;
}
