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
// the three fills, and the stream dialog.
constexpr int CMD_OUTPUT_EDITOR = 32790;
constexpr int CMD_OUTPUT_FIRST = 32791;
constexpr int OUTPUT_MENU_SCREENS = 12;
constexpr int CMD_FILL_WHOLE_PIXELS = 32803;
constexpr int CMD_FILL_HEIGHT = 32804;
constexpr int CMD_FILL_SCREEN = 32805;
constexpr int CMD_STREAM_DIALOG = 32806;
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
// The beat: the tempo source (CMD_TEMPO_OFF plus the source's number: off,
// tap, MIDI clock, the music), the capture device the music is heard from
// (the default input, or the device at index id - CMD_AUDIO_INPUT_FIRST of
// the list the menu last showed), and what plays on the beat (the three
// options, and the division CMD_SYNC_DIVISION_FIRST + i for 1/1, 1/2, 1/4,
// 1/8, 1/16).
constexpr int CMD_TEMPO_OFF = 32830;
constexpr int CMD_TEMPO_TAP = 32831;
constexpr int CMD_TEMPO_MIDI = 32832;
constexpr int CMD_TEMPO_AUDIO = 32833;
constexpr int CMD_AUDIO_NO_INPUT = 32834;  // none: only the music is heard, and nothing else recorded
constexpr int CMD_AUDIO_DEFAULT_INPUT = 32835;
constexpr int CMD_AUDIO_INPUT_FIRST = 32836;
constexpr int CMD_AUDIO_INPUT_LAST = 32851;
constexpr int CMD_SYNC_STROBE = 32855;
constexpr int CMD_SYNC_LAYERS = 32856;
constexpr int CMD_SYNC_LOOPS = 32857;
constexpr int CMD_SYNC_DIVISION_FIRST = 32858;
constexpr int SYNC_DIVISION_COUNT = 5;
// The editor's help, undo and recent files: the key guide (side button 1 and
// Help), Edit's undo and redo, and File's recent keymaps (the keymap at index
// id - CMD_RECENT_KEYMAP_FIRST of the list the menu last showed).
constexpr int CMD_KEY_GUIDE = 32870;
constexpr int CMD_UNDO = 32871;
constexpr int CMD_REDO = 32872;
constexpr int CMD_RECENT_KEYMAP_FIRST = 32873;
constexpr int RECENT_KEYMAP_COUNT = 8;
constexpr int CMD_RECENT_KEYMAP_LAST = CMD_RECENT_KEYMAP_FIRST + RECENT_KEYMAP_COUNT - 1;
// OSC: listen or not, the port (asked for), and this computer only or the
// local network.
constexpr int CMD_OSC_LISTEN = 32890;
constexpr int CMD_OSC_PORT = 32891;
constexpr int CMD_OSC_LOCAL = 32892;
constexpr int CMD_OSC_NETWORK = 32893;
