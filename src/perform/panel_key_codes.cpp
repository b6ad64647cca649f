/*
 * Maps panel key indexes to key codes and back, with a fixed offset for each row of ten.
 */
#include "perform/panel_key_codes.h"

// Rows 1..0, Q..P, A..; and Z../ sit at codes 2, 16, 30 and 44.
uint8_t panelKeyCode(int index) {
  // A negative index wraps to a large unsigned value, so it falls through to 0.
  const unsigned i = static_cast<unsigned>(index);
  if (i < 10) return static_cast<uint8_t>(i + 2);
  if (i < 20) return static_cast<uint8_t>(i + 6);
  if (i < 30) return static_cast<uint8_t>(i + 10);
  if (i < 40) return static_cast<uint8_t>(i + 14);
  return 0;
}

int panelKeyIndex(uint8_t code) {
  if (code >= 2 && code <= 11) return code - 2;
  if (code >= 16 && code <= 25) return code - 6;
  if (code >= 30 && code <= 39) return code - 10;
  if (code >= 44 && code <= 53) return code - 14;
  return -1;
}
