/*
 * Hands out keys one at a time, checking two records of what is taken: the keymap's slots, read
 * afresh on each call, and given_, which marks the keys already handed out.
 */
#include "files/clip_targets.h"

#include "perform/keymap.h"

ClipTargets::ClipTargets(const Keymap& map, std::optional<ClipKey> start) : map_(map), start_(start) {
  // A bank out of range or a code that is no key counts as no start, which keeps the later table
  // lookups in range.
  if (start_ && (start_->bank < 0 || start_->bank >= BANK_COUNT || Keymap::indexForKeyCode(start_->code) < 0))
    start_.reset();
  if (start_) nextIndexInStartBank_ = Keymap::indexForKeyCode(start_->code) + 1;
}

bool ClipTargets::available(int bank, uint8_t code) const { return !map_.slots[bank][code] && !given_[bank][code]; }

ClipKey ClipTargets::take(int bank, uint8_t code) {
  given_[bank][code] = true;
  return {bank, code};
}

std::optional<ClipKey> ClipTargets::next() {
  if (start_) {
    if (!startGiven_) {
      startGiven_ = true;
      return take(start_->bank, start_->code);
    }
    while (nextIndexInStartBank_ < KEYS_PER_BANK) {
      const uint8_t code = Keymap::keyCodeForIndex(nextIndexInStartBank_++);
      if (available(start_->bank, code)) return take(start_->bank, code);
    }
  }
  // Keys before the start key in its own bank are reached only here.
  for (int bank = 0; bank < BANK_COUNT; ++bank) {
    for (int index = 0; index < KEYS_PER_BANK; ++index) {
      const uint8_t code = Keymap::keyCodeForIndex(index);
      if (available(bank, code)) return take(bank, code);
    }
  }
  return std::nullopt;
}
