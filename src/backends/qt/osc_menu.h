#pragma once
#include <functional>

#include "platform/window_messages.h"

class QMenuBar;
class QWidget;

namespace platform::qt {

// The OSC menu: listen (checked while chosen), the port, this computer only
// or the local network (one checked), and a greyed line saying who can play
// the show now, or why it does not listen. Each time it opens, ask fills in
// what to show (the editor window sends WM_INITOSCMENU); a choice goes to
// post as a command.
void addOscMenu(QMenuBar& bar, QWidget& window, std::function<void(OscMenu&)> ask, std::function<void(int)> post);

}  // namespace platform::qt
