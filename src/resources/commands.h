#pragma once

// Command identifiers shared by the menu and the panel's side buttons.
constexpr int CMD_ABOUT = 104;
constexpr int CMD_EXIT = 105;
constexpr int CMD_OPEN_KEYMAP = 32771;
constexpr int CMD_OPEN_AVI = 32772;
constexpr int CMD_NEW_KEYMAP = 32773;
constexpr int CMD_SAVE_KEYMAP = 32774;
constexpr int CMD_MOTION = 32775;
