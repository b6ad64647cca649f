#include <string>
#include <vector>

#include "perform/keymap.h"
#include "perform/ready_players.h"

void Keymap::startReadying(int cap) {
  readyPlayers = std::make_unique<ReadyPlayers>(cap);
  readyCurrentBank();
  readyPlayers->start();
}

// The panel keys in their order, so a bank past the cap readies its first keys.
void Keymap::readyCurrentBank() {
  if (!readyPlayers) return;
  std::vector<std::string> paths;
  for (int index = 0;; ++index) {
    const uint8_t code = keyCodeForIndex(index);
    if (code == 0) break;
    const KeySlot* slot = slotAt(code);
    if (slot && slot->hasClip && !slot->clipPath.empty()) paths.push_back(slot->clipPath);
  }
  readyPlayers->want(paths);
}

void Keymap::stopReadying() { readyPlayers.reset(); }
