#include <array>

#include "clips/clip_player.h"
#include "perform/keymap.h"

// Between performances the editor may have moved, swapped, replaced or
// deleted playing slots or changed the current bank, and keys held when full
// screen was left never sent their key-up. Layers the list still names and
// that still play go on; nothing is left playing that no key could stop.
int Keymap::reconcileLayers() {
  int corrections = 0;
  uint32_t listed = 0;
  std::array<uint8_t, KEY_LIST_SIZE> kept{};
  std::array<const KeySlot*, MAX_LAYERS> keptSlots{};
  uint32_t keptCount = 0;

  for (uint32_t position = 0; position < layerList.size(); ++position) {
    const uint8_t code = layerList[position];
    if (code == 0) continue;
    ++listed;
    KeySlot* slot = slotAt(code);
    bool named = false;
    for (uint32_t i = 0; i < keptCount; ++i) named = named || keptSlots[i] == slot;
    if (!slot || !slot->playing || named || keptCount == MAX_LAYERS) {
      ++corrections;
      continue;
    }
    if (position != keptCount || slot->layerPos != static_cast<int32_t>(keptCount)) {
      slot->layerPos = static_cast<int32_t>(keptCount);
      ++corrections;
    }
    kept[keptCount] = code;
    keptSlots[keptCount] = slot;
    ++keptCount;
  }
  if (listed != layerCount) ++corrections;
  layerList = kept;
  layerCount = keptCount;

  for (int bank = 0; bank < BANK_COUNT; ++bank) {
    for (auto& entry : slots[bank]) {
      KeySlot* slot = entry.get();
      if (!slot || !slot->playing) continue;
      bool named = false;
      for (uint32_t i = 0; i < keptCount; ++i) named = named || keptSlots[i] == slot;
      if (named) continue;
      slot->playing = false;
      slot->updatePlayer(clock);
      ++corrections;
    }
  }
  return corrections;
}
