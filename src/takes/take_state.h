#pragma once
#include <vector>

#include "takes/take.h"

class Keymap;

// The keymap's clip entries on the panel keys, bank by bank, key by key.
std::vector<TakeClip> takeClipsOf(const Keymap& keymap);
// The keymap's performance state, as a take starts from it; the clock and
// the mixer's counters are the caller's to fill in.
TakeStart takeStartOf(const Keymap& keymap);

// Puts clips on a keymap that has only its presets, as a loaded keymap
// holds them; bank 0 is current afterwards.
void assignTakeClips(Keymap& keymap, const std::vector<TakeClip>& clips);
// Brings a keymap fresh from assignTakeClips into the state start describes.
// A listed layer's clip is opened and keeps the start and the warp it had;
// an entry that names no clip of the bank is left out. The sync options are
// the stage's, not the keymap's: the caller's to hand on.
void restoreTakeStart(Keymap& keymap, const TakeStart& start);
