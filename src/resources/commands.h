#pragma once

// Command identifiers shared by the menu and the panel's side buttons.
constexpr int CMD_ABOUT = 104;
constexpr int CMD_EXIT = 105;
constexpr int CMD_OPEN_KEYMAP = 32771;
constexpr int CMD_OPEN_AVI = 32772;
constexpr int CMD_NEW_KEYMAP = 32773;
constexpr int CMD_SAVE_KEYMAP = 32774;
constexpr int CMD_MOTION = 32775;

// The output menu: follow the editor's display, display 1 to OUTPUT_MENU_SCREENS,
// and the three fills.
constexpr int CMD_OUTPUT_EDITOR = 32790;
constexpr int CMD_OUTPUT_FIRST = 32791;
constexpr int OUTPUT_MENU_SCREENS = 12;
constexpr int CMD_FILL_WHOLE_PIXELS = 32803;
constexpr int CMD_FILL_HEIGHT = 32804;
constexpr int CMD_FILL_SCREEN = 32805;
// MIDI: learn a note for a key, and which input ports a performance connects
// (all of them, or the port at index id - CMD_MIDI_INPUT_FIRST of the list
// the input last showed).
constexpr int CMD_MIDI_LEARN = 32810;
constexpr int CMD_MIDI_ALL_INPUTS = 32811;
constexpr int CMD_MIDI_INPUT_FIRST = 32812;
constexpr int CMD_MIDI_INPUT_LAST = 32827;
// The takes: the panel's AUTOPILOT box (choose a take), its stop, play and
// MODE boxes, and File's render of a take to a video.
constexpr int CMD_CHOOSE_TAKE = 32780;
constexpr int CMD_AUTOPILOT_STOP = 32781;
constexpr int CMD_AUTOPILOT_PLAY = 32782;
constexpr int CMD_AUTOPILOT_MODE = 32783;
constexpr int CMD_RENDER_TAKE = 32784;
