#pragma once
#include <string>

class Keymap;
class KeySlot;
class Panel;

// What the editor's tooltip says with the pointer resting at (x, y) of the
// panel, in the user's language; "" for nothing. Over a key holding a clip
// in the bank shown: the clip's name as the user knows it, its length, frame
// rate and size, from what its thumbnail read (nothing is opened here). Over
// a side button, an F-key box, the KEY SET box or a box right of the F-keys:
// what it does. Nothing while a thumbnail is dragged.
std::string editorTooltip(const Panel& panel, const Keymap& keymap, int x, int y);

// The two lines a clip's tooltip shows ("sunset.mp4\n12.4 s, 29.97 fps,
// 1920×1080"), from its cached facts.
std::string clipTooltip(const KeySlot& slot);
