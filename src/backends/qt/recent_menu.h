#pragma once
#include <functional>

class QMenu;

namespace platform {
struct RecentMenu;
}

namespace platform::qt {

// File's recent keymaps: a submenu of menu listing, newest first, what ask
// fills in as it opens; choosing the keymap at index i posts
// CMD_RECENT_KEYMAP_FIRST + i.
void addRecentMenu(QMenu& menu, std::function<void(RecentMenu&)> ask, std::function<void(int)> post);

}  // namespace platform::qt
