#pragma once
#include <functional>

class QMenuBar;

namespace platform::qt {

// The MIDI menu: learn, and which inputs a performance connects (all, or one
// of the ports the MIDI input showed last, checked as the settings say).
// Without a MIDI system it says so in a greyed line, and learn is greyed.
// Chosen commands go to post.
void addMidiMenu(QMenuBar& bar, std::function<void(int)> post);

}  // namespace platform::qt
