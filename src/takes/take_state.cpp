/*
 * Takes a snapshot of a live keymap as plain take data, and puts such data back onto another
 * keymap. The two reading functions leave the keymap as it is. For the way back, assignTakeClips
 * must run before restoreTakeStart, because a layer is restored only onto a slot that already has
 * its clip. Slots in their fresh state are mostly not listed, so the restore is right only on a
 * freshly loaded keymap.
 */
#include "takes/take_state.h"

#include <memory>

#include "clips/clip_player.h"
#include "perform/dik_codes.h"
#include "perform/keymap.h"

namespace {

// What a slot's latch flags are in a freshly started program.
bool freshLatchMode(const KeySlot& slot, int code) { return slot.isSystemKey && code == DIK_CAPITAL; }

}  // namespace

// Clips are listed by panel index, not key code; assignTakeClips turns the index back into a code
// with the same keyCodeForIndex. Empty slots and slots without a clip give no entry.
std::vector<TakeClip> takeClipsOf(const Keymap& keymap) {
  std::vector<TakeClip> clips;
  for (int bank = 0; bank < BANK_COUNT; ++bank) {
    for (int index = 0; index < KEYS_PER_BANK; ++index) {
      const KeySlot* slot = keymap.slots[bank][Keymap::keyCodeForIndex(index)].get();
      if (slot && slot->hasClip) clips.push_back({bank, index, slot->clipPath});
    }
  }
  return clips;
}

TakeStart takeStartOf(const Keymap& keymap) {
  TakeStart start;
  start.bank = keymap.currentBank;
  start.blendMode = keymap.blendMode;
  start.level = keymap.level;
  // Tells restoreTakeStart that bankUsed holds real data; without the flag it keeps the keymap's
  // own.
  start.bankUsedGiven = true;
  start.bankUsed = keymap.bankUsed;
  for (int bank = 0; bank < BANK_COUNT; ++bank) {
    for (int code = 0; code < SLOT_TABLE_SIZE; ++code) {
      const KeySlot* slot = keymap.slots[bank][code].get();
      if (!slot) continue;
      // Only a departure from the fresh state is listed. Caps Lock as a system key with latchMode
      // on and not latched gives no entry, while another key with the same flags does.
      if (slot->latchMode != freshLatchMode(*slot, code) || slot->latched)
        start.latches.push_back({bank, static_cast<uint8_t>(code), slot->latchMode, slot->latched});
      if (slot->isEffectKey && slot->effectPos != 0)
        start.effectPositions.push_back({bank, static_cast<uint8_t>(code), slot->effectPos});
    }
  }
  // The second condition keeps the read within KEY_LIST_SIZE entries even if the count is larger.
  for (uint32_t i = 0; i < keymap.effectCount && i < static_cast<uint32_t>(KEY_LIST_SIZE); ++i)
    start.effects.push_back(keymap.effectList[i]);
  for (uint32_t i = 0; i < keymap.layerCount && i < static_cast<uint32_t>(KEY_LIST_SIZE); ++i) {
    const uint8_t code = keymap.layerList[i];
    // Code 0 marks an empty list entry and is not looked up.
    const KeySlot* slot = code ? keymap.slotAt(code) : nullptr;
    if (!slot) continue;
    TakeLayer layer{code};
    // A layer without a player is still listed, with the TakeLayer defaults for its times and
    // warp.
    if (const ClipPlayer* player = slot->player.get()) {
      layer.startSeconds = player->startTime;
      layer.warped = player->warped;
      layer.speed = player->speed;
      layer.warpClockSeconds = player->warpClockSeconds;
      layer.warpPositionSeconds = player->warpPositionSeconds;
    }
    start.layers.push_back(layer);
  }
  return start;
}

void assignTakeClips(Keymap& keymap, const std::vector<TakeClip>& clips) {
  for (const TakeClip& clip : clips) {
    const uint8_t code = Keymap::keyCodeForIndex(clip.index);
    if (clip.bank < 0 || clip.bank >= BANK_COUNT || code == 0) continue;
    // assignClip is given no bank, so the current bank has to be switched before each call.
    keymap.currentBank = clip.bank;
    keymap.assignClip(code, clip.path);
  }
  keymap.currentBank = 0;
}

void restoreTakeStart(Keymap& keymap, const TakeStart& start) {
  if (start.bank >= 0 && start.bank < BANK_COUNT) keymap.currentBank = start.bank;
  keymap.blendMode = start.blendMode;
  // Too high a level is cut to MAX_LEVEL here, whereas crossFadeLevel would fall back to the
  // default.
  keymap.level = start.level <= MAX_LEVEL ? start.level : MAX_LEVEL;
  if (start.bankUsedGiven) keymap.bankUsed = start.bankUsed;
  for (const TakeLatch& latch : start.latches) {
    if (latch.bank < 0 || latch.bank >= BANK_COUNT) continue;
    if (KeySlot* slot = keymap.slots[latch.bank][latch.code].get()) {
      slot->latchMode = latch.latchMode;
      slot->latched = latch.latched;
    }
  }
  for (const TakeEffectPos& position : start.effectPositions) {
    if (position.bank < 0 || position.bank >= BANK_COUNT) continue;
    KeySlot* slot = keymap.slots[position.bank][position.code].get();
    if (slot && position.pos >= 0 && position.pos < KEY_LIST_SIZE) slot->effectPos = position.pos;
  }
  keymap.effectCount = 0;
  keymap.effectList.fill(0);
  // Rebuilds the list without gaps and overrides the positions set above. If the first of two
  // codes is no effect key, the second gets entry 0 and effectPos 0.
  for (uint8_t code : start.effects) {
    KeySlot* slot = keymap.slotAt(code);
    if (!slot || !slot->isEffectKey || keymap.effectCount >= static_cast<uint32_t>(KEY_LIST_SIZE)) continue;
    keymap.effectList[keymap.effectCount] = code;
    slot->effectPos = static_cast<int32_t>(keymap.effectCount);
    ++keymap.effectCount;
  }
  keymap.layerCount = 0;
  keymap.layerList.fill(0);
  for (const TakeLayer& layer : start.layers) {
    KeySlot* slot = keymap.slotAt(layer.code);
    // The playing flag also catches duplicates: the first entry for a code sets it, so a second
    // one is dropped.
    if (!slot || !slot->hasClip || slot->playing || keymap.layerCount >= MAX_LAYERS) continue;
    slot->playing = true;
    slot->player = std::make_unique<ClipPlayer>();
    slot->player->clock = keymap.clock;
    slot->player->open(slot->clipPath);
    // Set after open, so the saved start and warp stand whatever open itself puts there.
    slot->player->startTime = layer.startSeconds;
    slot->player->started = true;
    slot->player->warped = layer.warped;
    slot->player->speed = layer.speed;
    slot->player->warpClockSeconds = layer.warpClockSeconds;
    slot->player->warpPositionSeconds = layer.warpPositionSeconds;
    keymap.layerList[keymap.layerCount] = layer.code;
    slot->layerPos = static_cast<int32_t>(keymap.layerCount);
    ++keymap.layerCount;
  }
}
