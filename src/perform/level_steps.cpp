/*
 * Turns a wanted level change into key records, one Up or Down press per level.
 */
#include "perform/level_steps.h"

#include "perform/dik_codes.h"

int stepLevelToward(platform::KeyboardDevice& device, int level, int target, uint32_t stamp) {
  int reached = level;
  // Each step needs room for two records, so that no press is queued without its release: from 2
  // to 5 takes six.
  while (reached != target && device.freeRecords() >= 2) {
    const uint8_t key = target > reached ? DIK_UP : DIK_DOWN;
    if (!device.addKeyChange(key, true, stamp)) break;
    device.addKeyChange(key, false, stamp);
    reached += target > reached ? 1 : -1;
  }
  return reached;
}
