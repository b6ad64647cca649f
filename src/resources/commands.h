#pragma once

// Command identifiers shared by the menu and the panel's side buttons.
constexpr int CMD_ABOUT = 104;
constexpr int CMD_EXIT = 105;
constexpr int CMD_OPEN_KEYMAP = 32771;
constexpr int CMD_OPEN_AVI = 32772;
constexpr int CMD_NEW_KEYMAP = 32773;
constexpr int CMD_SAVE_KEYMAP = 32774;
constexpr int CMD_MOTION = 32775;

// The takes: the panel's AUTOPILOT box (choose a take), its stop, play and
// MODE boxes, and File's render of a take to a video.
constexpr int CMD_CHOOSE_TAKE = 32780;
constexpr int CMD_AUTOPILOT_STOP = 32781;
constexpr int CMD_AUTOPILOT_PLAY = 32782;
constexpr int CMD_AUTOPILOT_MODE = 32783;
constexpr int CMD_RENDER_TAKE = 32784;
