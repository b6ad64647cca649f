/*
 * Restores, changes and shows the output display and picture fill held in the Stage. Each accepted
 * command updates the Stage and writes the setting together, so the next load finds the same
 * choice.
 */
#include "app/stage_choices.h"

#include "platform/display.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "resources/commands.h"
#include "video/output_choice.h"
#include "video/stage.h"

namespace {

constexpr const char* KEY_DISPLAY = "output/display";
constexpr const char* KEY_FILL = "output/fill";

platform::PictureFill fillFromSetting(int value) {
  // Checked before the cast, so an unknown stored number becomes WholePixels and not an enum value
  // that has no name.
  if (value < 0 || value >= platform::PICTURE_FILL_COUNT) return platform::PictureFill::WholePixels;
  return static_cast<platform::PictureFill>(value);
}

}  // namespace

void loadStageChoices(Stage& stage) {
  const int display = platform::readSetting(KEY_DISPLAY, 0);
  stage.outputDisplay = display > 0 ? display : 0;
  stage.pictureFill = fillFromSetting(platform::readSetting(KEY_FILL, 0));
}

bool runStageCommand(Stage& stage, int command) {
  if (command == CMD_OUTPUT_EDITOR || (command >= CMD_OUTPUT_FIRST && command < CMD_OUTPUT_FIRST + OUTPUT_MENU_SCREENS)) {
    // Display 0 stands for the editor's own, so the listed screens count from 1: CMD_OUTPUT_FIRST
    // gives 1.
    stage.outputDisplay = command == CMD_OUTPUT_EDITOR ? 0 : command - CMD_OUTPUT_FIRST + 1;
    platform::writeSetting(KEY_DISPLAY, stage.outputDisplay);
    return true;
  }
  if (command >= CMD_FILL_WHOLE_PIXELS && command <= CMD_FILL_SCREEN) {
    // Needs the fill commands to be consecutive and in the order of PictureFill.
    stage.pictureFill = static_cast<platform::PictureFill>(command - CMD_FILL_WHOLE_PIXELS);
    platform::writeSetting(KEY_FILL, command - CMD_FILL_WHOLE_PIXELS);
    return true;
  }
  return false;
}

void describeStageMenu(const Stage& stage, platform::StageMenu& menu) {
  if (auto* backend = platform::services().display) menu.screens = backend->screens();
  // The caller must have set editorX and editorY already.
  menu.editorScreen = screenAt(menu.screens, menu.editorX, menu.editorY);
  menu.chosen = stage.outputDisplay;
  menu.fill = stage.pictureFill;
}
