#pragma once
#include <cstdint>
#include <vector>

class Keymap;

// What a keymap plays now, read the same way wherever it is told: the
// monitor's description and the state OSC subscribers hear.

// Latch mode, as the clip slots of the shown bank have it.
bool latchModeOn(const Keymap& keymap);
// The held effects' kinds (EffectKind), in the order they were pressed.
std::vector<int32_t> heldEffectKinds(const Keymap& keymap);
// Whether the keymap's beat clock has a tempo source.
bool tempoSourceOn(const Keymap& keymap);
