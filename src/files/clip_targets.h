#pragma once
#include <array>
#include <bitset>
#include <cstdint>
#include <optional>

#include "perform/constants.h"

class Keymap;

// A key of a bank.
struct ClipKey {
  int bank = 0;
  uint8_t code = 0;
};

// The keys the clips of one drop or selection go on, handed out in order.
// With a start key (a drop onto a key of the shown bank): that key, whatever
// it holds, then the free keys after it in that bank in panel order. Then,
// and without a start, the first free key in Keymap::autoPlaceClip's order
// (from bank 0). A key handed out is not handed out again, so a key kept for
// a copy still being prepared stays its own while the clips after it are
// placed.
class ClipTargets {
 public:
  explicit ClipTargets(const Keymap& map, std::optional<ClipKey> start = std::nullopt);

  // The next key; nothing once every key is taken.
  std::optional<ClipKey> next();

 private:
  bool available(int bank, uint8_t code) const;
  ClipKey take(int bank, uint8_t code);

  const Keymap& map_;
  std::optional<ClipKey> start_;
  bool startGiven_ = false;
  int nextIndexInStartBank_ = 0;
  std::array<std::bitset<SLOT_TABLE_SIZE>, BANK_COUNT> given_{};
};
