/*
 * Turns window messages into work on g_app, the state that both main windows share. MainWindowProc
 * sorts them: commands go to runCommand, keys and mouse input to the keymap and panel, and menu,
 * tooltip and status requests are answered by filling the objects the parameters point to. Bank
 * keys, mouse input and undo do nothing in full screen. Commands other than undo and redo, the end
 * of a drag and drops run inside a KeymapEditScope. g_app can be null, so it is tested before use.
 */
#include "app/window_procedure.h"

#include <optional>

#include "app/application.h"
#include "app/editor_tooltips.h"
#include "app/key_guide_rows.h"
#include "app/globals.h"
#include "app/keymap_edit_scope.h"
#include "app/keymap_edits.h"
#include "app/stage_choices.h"
#include "app/stream_choice_dialog.h"
#include "app/take_commands.h"
#include "app/main_windows.h"
#include "app/osc_menu.h"
#include "files/file_commands.h"
#include "files/recent_keymaps.h"
#include "panel/panel.h"
#include "perform/keymap.h"
#include "platform/key_guide.h"
#include "platform/services.h"
#include "platform/window.h"
#include "platform/window_system.h"
#include "resources/commands.h"

namespace {

// Also false without g_app, so a caller that goes on to use g_app needs its own test.
bool inFullScreen() { return g_app && g_app->fullScreen; }

// Exit and the editor window's close: ask to save, then end the program.
void closeEditor(platform::WindowHandle window) {
  // A start without the processor's features has nothing that could be unsaved.
  if (!g_app || !g_app->keymap || !g_app->fileCommands) {
    destroyWindow(window);
    return;
  }
  // On a false answer the window stays open.
  if (g_app->fileCommands->confirmExit()) destroyWindow(window);
}

// Recent commands are turned into list places by subtraction, so these two counts have to agree.
static_assert(RECENT_KEYMAPS == RECENT_KEYMAP_COUNT);

// The keymap at index of the list File's recent keymaps showed last.
void openRecentKeymap(int index) {
  if (!g_app || !g_app->fileCommands || !g_app->keymap || inFullScreen()) return;
  // A copy, so the path stays valid even if opening the keymap replaces listedRecentKeymaps or
  // g_app goes away.
  const std::vector<std::string> listed = g_app->listedRecentKeymaps;
  // The list can be shorter than the range of commands, so a number past its end does nothing.
  if (index < 0 || index >= static_cast<int>(listed.size())) return;
  if (g_app->fileCommands->openKeymapPath(listed[static_cast<size_t>(index)]) && g_app && g_app->keymap)
    g_app->keymap->rebuildThumbnails();
}

// Returns MESSAGE_HANDLED for a command it knows even when a missing object or full screen kept it
// from acting. MESSAGE_DEFAULT means that nothing here took the number.
int runCommand(platform::WindowHandle window, int command) {
  switch (command) {
    case CMD_ABOUT:
      if (auto* system = platform::services().windows) system->runAboutBox(window, AboutDialogProc);
      return platform::MESSAGE_HANDLED;
    case CMD_KEY_GUIDE:
      if (auto* guide = platform::services().keyGuide)
        guide->show(window, performanceKeyGuide(g_app ? g_app->keymap.get() : nullptr));
      return platform::MESSAGE_HANDLED;
    case CMD_EXIT:
      closeEditor(window);
      return platform::MESSAGE_HANDLED;
    case CMD_OPEN_KEYMAP:
      if (g_app && g_app->fileCommands && g_app->keymap) {
        g_app->fileCommands->openKeymap();
        // Also after a cancelled dialog.
        if (g_app && g_app->keymap) g_app->keymap->rebuildThumbnails();
      }
      return platform::MESSAGE_HANDLED;
    case CMD_OPEN_AVI:
      if (g_app && g_app->fileCommands) g_app->fileCommands->openClips();
      return platform::MESSAGE_HANDLED;
    case CMD_NEW_KEYMAP:
      if (g_app && g_app->fileCommands) g_app->fileCommands->newKeymap();
      return platform::MESSAGE_HANDLED;
    case CMD_SAVE_KEYMAP:
      if (g_app && g_app->fileCommands) g_app->fileCommands->saveKeymap();
      return platform::MESSAGE_HANDLED;
    case CMD_MOTION:
      enterFullScreenSequence();
      return platform::MESSAGE_HANDLED;
    case CMD_CHOOSE_TAKE:
      chooseTakeCommand();
      return platform::MESSAGE_HANDLED;
    case CMD_AUTOPILOT_STOP:
      stopAutopilotCommand();
      return platform::MESSAGE_HANDLED;
    case CMD_AUTOPILOT_PLAY:
      playAutopilotCommand();
      return platform::MESSAGE_HANDLED;
    case CMD_AUTOPILOT_MODE:
      toggleAutopilotModeCommand();
      return platform::MESSAGE_HANDLED;
    case CMD_RENDER_TAKE:
      renderTakeCommand();
      return platform::MESSAGE_HANDLED;
    case CMD_STREAM_DIALOG:
      // Taken at the next performance's start.
      if (!inFullScreen()) editRememberedStreamChoice(g_mainWindow);
      return platform::MESSAGE_HANDLED;
    case CMD_UNDO:
    case CMD_REDO:
      if (g_app && g_app->edits && !inFullScreen()) {
        if (command == CMD_UNDO) {
          g_app->edits->undo();
        } else {
          g_app->edits->redo();
        }
      }
      return platform::MESSAGE_HANDLED;
    default:
      // The distance from CMD_RECENT_KEYMAP_FIRST is the list index: the first command opens entry
      // 0, the one after it entry 1.
      if (command >= CMD_RECENT_KEYMAP_FIRST && command <= CMD_RECENT_KEYMAP_LAST) {
        openRecentKeymap(command - CMD_RECENT_KEYMAP_FIRST);
        return platform::MESSAGE_HANDLED;
      }
      // The remaining numbers are offered to MIDI, beat, OSC and stage in this order, and the
      // first to return true ends the search.
      if (g_app && g_app->runMidiCommand(command)) return platform::MESSAGE_HANDLED;
      if (g_app && g_app->runBeatCommand(command)) return platform::MESSAGE_HANDLED;
      if (g_app && runOscCommand(*g_app, window, command)) return platform::MESSAGE_HANDLED;
      if (g_app && runStageCommand(*g_app, command)) return platform::MESSAGE_HANDLED;
      return platform::MESSAGE_DEFAULT;
  }
}

int selectBankByKey(uint32_t virtualKey) {
  if (!g_app || inFullScreen() || !g_app->keymap) return platform::MESSAGE_HANDLED;
  // F10 to F12 select nothing in the editor.
  if (virtualKey < platform::VK_F1 || virtualKey > platform::VK_F9) return platform::MESSAGE_HANDLED;
  // VK_F1 gives bank 0 and VK_F9 bank 8. The repaint comes after the change so that the panel
  // draws the new bank.
  g_app->keymap->currentBank = static_cast<int32_t>(virtualKey - platform::VK_F1);
  if (g_app->panel) g_app->panel->repaintBankChange();
  return platform::MESSAGE_HANDLED;
}

int forwardMouse(platform::WindowMessage message, uint32_t lParam) {
  if (!g_app || inFullScreen() || !g_app->panel) return platform::MESSAGE_HANDLED;
  // The low 16 bits hold x and the high 16 hold y, both taken as unsigned: 0x00500064 gives x 100
  // and y 80.
  const int x = static_cast<int>(lParam & 0xFFFF);
  const int y = static_cast<int>(lParam >> 16 & 0xFFFF);
  Panel& panel = *g_app->panel;
  if (message == platform::WM_MOUSEMOVE) {
    panel.onMouseMove(x, y);
  } else if (message == platform::WM_LBUTTONDOWN) {
    panel.onButtonDown(x, y);
  } else {
    panel.onButtonUp(x, y);
  }
  return platform::MESSAGE_HANDLED;
}

// The key of the key grid a drop landed on, if it came with its point.
std::optional<int> dropKey(const platform::MessageParams& params) {
  int index = 0;
  if (!params.dropHasPoint || !g_app || !g_app->panel) return std::nullopt;
  const int x = static_cast<int>(params.lParam & 0xFFFF);
  const int y = static_cast<int>(params.lParam >> 16 & 0xFFFF);
  // index counts only after a hit. A point outside the grid gives no key, and the drop still goes
  // ahead without one.
  if (!g_app->panel->hitKeyGrid(x, y, index)) return std::nullopt;
  return index;
}

}  // namespace

int MainWindowProc(platform::WindowHandle window, platform::WindowMessage message,
                   const platform::MessageParams& params) {
  switch (message) {
    case platform::WM_DESTROY:
      // Sent by destroyWindow (app/main_windows.cpp) before the window goes;
      // during a switch another window follows and the program carries on.
      if (g_switchingWindows) return platform::MESSAGE_HANDLED;
      // g_app is gone from here on, so code that destroyed a window outside a switch must test it
      // again before using it.
      g_app.reset();
      if (auto* system = platform::services().windows) system->postQuit(0);
      return platform::MESSAGE_HANDLED;

    case platform::WM_PAINT:
      // In full screen, or without a panel, keymap or target, nothing is drawn here and the result
      // tells the caller so.
      if (!g_app || inFullScreen() || !g_app->panel || !g_app->keymap || !params.paintTarget)
        return platform::MESSAGE_PAINT_PENDING;
      g_app->panel->paint(*params.paintTarget);
      return platform::MESSAGE_HANDLED;

    case platform::WM_CLOSE:
      // Closing in full screen leaves full screen and asks nothing about saving here; closing the
      // editor goes through the save question.
      if (inFullScreen()) {
        leaveFullScreenSequence();
      } else {
        closeEditor(window);
      }
      return platform::MESSAGE_HANDLED;

    case platform::WM_SETCURSOR:
      if (window) window->setCursor(inFullScreen() ? platform::CursorShape::Hidden : platform::CursorShape::Arrow);
      return platform::MESSAGE_HANDLED;

    case platform::WM_KEYDOWN:
      return selectBankByKey(params.wParam);

    case platform::WM_COMMAND: {
      // The command is in the low 16 bits; anything above them is masked off.
      const int command = static_cast<int>(params.wParam & 0xFFFF);
      // Undo and redo move along the history instead of adding to it.
      if (command == CMD_UNDO || command == CMD_REDO) return runCommand(window, command);
      // A named object, so it lives until runCommand has returned and the whole command falls
      // within one scope.
      const KeymapEditScope edit;
      return runCommand(window, command);
    }

    // A press or a move opens no scope, because the edit comes with the release.
    case platform::WM_MOUSEMOVE:
    case platform::WM_LBUTTONDOWN:
      return forwardMouse(message, params.lParam);

    case platform::WM_LBUTTONUP: {
      // The end of a drag moves, swaps or deletes.
      const KeymapEditScope edit;
      return forwardMouse(message, params.lParam);
    }

    case platform::WM_DROPFILES: {
      const KeymapEditScope edit;
      if (g_app && g_app->fileCommands && params.droppedFiles)
        g_app->fileCommands->dropFiles(*params.droppedFiles, dropKey(params));
      return platform::MESSAGE_HANDLED;
    }

    case platform::WM_INITSTAGEMENU:
      if (g_app && params.stageMenu) describeStageMenu(*g_app, *params.stageMenu);
      return platform::MESSAGE_HANDLED;

    case platform::WM_INITBEATMENU:
      if (g_app && params.beatMenu) g_app->describeBeatMenu(*params.beatMenu);
      return platform::MESSAGE_HANDLED;

    case platform::WM_INITOSCMENU:
      if (g_app && params.oscMenu) describeOscMenu(*g_app, *params.oscMenu);
      return platform::MESSAGE_HANDLED;

    case platform::WM_STATUSTEXT:
      // Without g_app the text is emptied, so no earlier status stays behind.
      if (params.statusText) *params.statusText = g_app ? g_app->beatStatusText() : std::string();
      return platform::MESSAGE_HANDLED;

    case platform::WM_TOOLTIP:
      if (!params.tooltipText) return platform::MESSAGE_HANDLED;
      // Cleared first, so an old tip does not remain when there is nothing to describe.
      params.tooltipText->clear();
      if (g_app && !inFullScreen() && g_app->panel && g_app->keymap) {
        *params.tooltipText = editorTooltip(*g_app->panel, *g_app->keymap, static_cast<int>(params.lParam & 0xFFFF),
                                            static_cast<int>(params.lParam >> 16 & 0xFFFF));
      }
      return platform::MESSAGE_HANDLED;

    case platform::WM_INITEDITMENU:
      if (!params.editMenu) return platform::MESSAGE_DEFAULT;
      *params.editMenu = {};
      // In full screen or without edits the menu keeps the blank state set just above.
      if (g_app && g_app->edits && !inFullScreen()) g_app->edits->describe(*params.editMenu);
      return platform::MESSAGE_HANDLED;

    case platform::WM_INITRECENTMENU:
      if (!params.recentMenu) return platform::MESSAGE_DEFAULT;
      params.recentMenu->paths = recentKeymaps();
      // Remembers the very list handed to the menu, so a later recent command opens the entry
      // shown at that place even if recentKeymaps() has changed since.
      if (g_app) g_app->listedRecentKeymaps = params.recentMenu->paths;
      return platform::MESSAGE_HANDLED;
  }
  return platform::MESSAGE_DEFAULT;
}

void openStartFiles(const std::vector<std::string>& files) {
  // The drop is sent to the main window, so that has to exist already. With no files, no START
  // scope is opened.
  if (!g_mainWindow || files.empty()) return;
  const KeymapEditScope start(KeymapEdits::Scope::START);
  platform::MessageParams params;
  // Points at the caller's list, which has to last until MainWindowProc returns. The drop handler
  // opens its own scope inside the START scope.
  params.droppedFiles = &files;
  MainWindowProc(g_mainWindow, platform::WM_DROPFILES, params);
}
