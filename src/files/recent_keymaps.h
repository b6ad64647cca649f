#pragma once
#include <string>
#include <vector>

// The keymaps last opened or saved, as full paths, newest first and each
// once, remembered in the settings in force (platform::Settings) under
// recent/keymap1 to recent/keymap8. Without settings the list is empty.
constexpr int RECENT_KEYMAPS = 8;

std::vector<std::string> recentKeymaps();
// Puts path first; the oldest beyond the eighth goes.
void rememberRecentKeymap(const std::string& path);
void forgetRecentKeymap(const std::string& path);
