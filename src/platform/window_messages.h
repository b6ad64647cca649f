#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/handles.h"
#include "platform/picture_fill.h"

namespace platform {

class PaintTarget;

// The messages a main window delivers to its window procedure.
enum WindowMessage {
  WM_DESTROY,
  WM_PAINT,
  WM_CLOSE,
  WM_SETCURSOR,
  WM_KEYDOWN,
  WM_COMMAND,
  WM_MOUSEMOVE,
  WM_LBUTTONDOWN,
  WM_LBUTTONUP,
  WM_DROPFILES,
  WM_INITSTAGEMENU,  // the output menu is about to open: fill in params.stageMenu
  WM_INITBEATMENU,   // the tempo, audio input or sync menu is about to open: fill in params.beatMenu
  WM_STATUSTEXT,     // asked a few times a second: what the editor's title shows after the panel's
  WM_TOOLTIP,        // the pointer rests at lParam: fill in params.tooltipText ("" for none)
  WM_INITEDITMENU,   // the Edit menu is about to open, or a shortcut of it is pressed: fill in params.editMenu
  WM_INITRECENTMENU, // File's recent keymaps are about to show: fill in params.recentMenu
  WM_INITOSCMENU,    // the OSC menu is about to open: fill in params.oscMenu
};

// What the editor's Edit menu offers; texts in the user's language.
struct EditMenu {
  bool canUndo = false;
  bool canRedo = false;
  std::string undoText;  // what undo would take back ("" when nothing)
  std::string redoText;
};

// File's recent keymaps, newest first, as full paths (at most
// RECENT_KEYMAP_COUNT of resources/commands.h).
struct RecentMenu {
  std::vector<std::string> paths;
};

// What the editor's output menu offers, asked for each time it opens.
struct StageMenu {
  int editorX = 0;  // in: the editor window's centre, desktop coordinates
  int editorY = 0;
  std::vector<ScreenInfo> screens;  // out: the connected screens, numbered from 1
  int editorScreen = -1;                       // out: the editor's screen (index), -1 unknown
  int chosen = 0;                              // out: the display number chosen, 0 the editor's
  PictureFill fill = PictureFill::WholePixels;
};

// What the editor's tempo, audio input and sync menus offer, asked for each
// time one opens. Texts are in the user's language.
struct BeatMenu {
  bool tempoOnly = false;  // in: only the tempo line is asked for (the open menu refreshes it)
  int source = 0;  // the source chosen: 0 off, 1 tap, 2 MIDI clock, 3 the music
  // Why the MIDI clock or the music cannot be chosen here; "" when it can.
  std::string midiUnavailable;
  std::string audioUnavailable;
  // Why the chosen source is not running although it was asked to; "" when it runs.
  std::string sourceProblem;
  std::string tempo;  // the tempo line: the current tempo, or that there is none
  // The capture devices the sound system shows now, by name (the menu offers
  // the system's default input before them); noDevices says why when empty.
  std::vector<std::string> audioDevices;
  std::string noDevices;
  std::string audioDevice;  // the device chosen; "" the default input
  bool noAudioInput = false;  // none is chosen (the music, if chosen, is heard from the default input)
  bool strobe = false;
  bool layers = false;
  bool loops = false;
  int division = 4;  // 1, 2, 4, 8 or 16
};

// What the editor's OSC menu offers, asked for each time it opens.
struct OscMenu {
  bool on = false;        // listening is chosen
  bool listening = false;  // and the server listens now
  int port = 0;
  bool network = false;  // every interface; otherwise this computer only (127.0.0.1)
  // Why the last listen failed (one line, as on the standard error); "" when it did not.
  std::string problem;
};

// Virtual key codes of the function keys as WM_KEYDOWN carries them.
constexpr uint32_t VK_F1 = 0x70;
constexpr uint32_t VK_F9 = 0x78;
constexpr uint32_t VK_F12 = 0x7B;

// What comes with a message.
struct MessageParams {
  uint32_t wParam = 0;  // WM_KEYDOWN: virtual key; WM_COMMAND: command id in the low word
  uint32_t lParam = 0;  // mouse messages: x in the low word, y in the high word
  PaintTarget* paintTarget = nullptr;              // WM_PAINT: where to draw
  const std::vector<std::string>* droppedFiles = nullptr;  // WM_DROPFILES: full paths, drop order
  StageMenu* stageMenu = nullptr;                          // WM_INITSTAGEMENU
  BeatMenu* beatMenu = nullptr;                            // WM_INITBEATMENU
  std::string* statusText = nullptr;                       // WM_STATUSTEXT: "" for nothing
  std::string* tooltipText = nullptr;                      // WM_TOOLTIP: the text, "" for none
  EditMenu* editMenu = nullptr;                            // WM_INITEDITMENU
  RecentMenu* recentMenu = nullptr;                        // WM_INITRECENTMENU
  OscMenu* oscMenu = nullptr;                              // WM_INITOSCMENU
  // WM_DROPFILES: true when the drop point, in panel coordinates, is in
  // lParam (x low word, y high word); false for a drop the window could not
  // place.
  bool dropHasPoint = false;
};

inline uint32_t makeMouseParam(int x, int y) {
  return (static_cast<uint32_t>(y) & 0xFFFF) << 16 | (static_cast<uint32_t>(x) & 0xFFFF);
}

enum WindowProcedureResult {
  MESSAGE_HANDLED = 0,
  MESSAGE_DEFAULT = 1,        // not handled: the window does what it does by default
  MESSAGE_PAINT_PENDING = 2,  // WM_PAINT not painted: the window stays marked for repainting
};

// Receives every message of the windows of a class.
using WindowProcedure = int (*)(WindowHandle window, WindowMessage message, const MessageParams& params);

// The messages of a dialog and what its procedure answers.
enum DialogMessage { WM_INITDIALOG, WM_DIALOG_COMMAND };
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
struct DialogOutcome {
  bool handled = false;  // TRUE / FALSE of the dialog procedure
  bool endDialog = false;
  int endValue = 0;
};
using DialogProcedure = DialogOutcome (*)(DialogMessage message, uint32_t wParam);

}  // namespace platform
