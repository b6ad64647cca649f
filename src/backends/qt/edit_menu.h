#pragma once
#include <functional>

class QMenuBar;

namespace platform {
struct EditMenu;
}

namespace platform::qt {

// The Edit menu: undo (Ctrl+Z) and redo (Ctrl+Shift+Z, Ctrl+Y), each named
// after the edit it acts on. ask fills in what the menu offers, asked as it
// opens and at each press of a shortcut, so the keys work whether or not
// the menu was ever opened; chosen commands go to post.
void addEditMenu(QMenuBar& bar, std::function<void(EditMenu&)> ask, std::function<void(int)> post);

}  // namespace platform::qt
