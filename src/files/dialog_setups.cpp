/*
 * Fills the one shared dialog record for the file commands and shows it. A setup function must run
 * before the first use of its dialog; it replaces the whole record, so nothing from the previous
 * dialog carries over. The run functions hand the caller's selection to the platform call and
 * return its result, which callers take as zero for no choice.
 */
#include "files/file_commands.h"
#include "files/video_files.h"
#include "perform/editor_host.h"

namespace {

const platform::FileFilter KEYMAP_FILTER{"Keymap File (*.kmp)", "*.kmp;"};
const platform::FileFilter CLIP_FILTER{"AVI files (*.AVI)", "*.AVI"};
const char VIDEO_FILTER_DESCRIPTION[] = "Video files";

// Anything that can be prepared into a clip; the dialog's first entry.
platform::FileFilter videoFilter() {
  platform::FileFilter filter{VIDEO_FILTER_DESCRIPTION, ""};
  for (std::string_view extension : videoFileExtensions()) {
    // The separator goes before each entry but the first: avi and mov would give "*.avi;*.mov".
    if (!filter.pattern.empty()) filter.pattern += ";";
    filter.pattern += "*.";
    filter.pattern += extension;
  }
  return filter;
}

}  // namespace

int FileCommands::setupOpenKeymapDialog() {
  dialog = platform::FileDialogRecord{};
  dialog.owner = host_.window();
  dialog.filters = {KEYMAP_FILTER};
  dialog.maxFile = 260;
  dialog.maxFileTitle = 512;
  dialog.title = "キーマップを開く...";
  dialog.flags = platform::FILE_DIALOG_FILE_MUST_EXIST;
  dialog.defaultExtension = "mpg";
  return 1;
}

int FileCommands::setupOpenClipsDialog() {
  dialog = platform::FileDialogRecord{};
  dialog.owner = host_.window();
  dialog.filters = {videoFilter(), CLIP_FILTER};
  dialog.maxFile = 3000;
  dialog.maxFileTitle = 500;
  dialog.title = "ムービーファイル(.AVI)を開く...";
  // Multiple selection is why openClips handles both a single path and a folder with a list of
  // names.
  dialog.flags = platform::FILE_DIALOG_EXPLORER | platform::FILE_DIALOG_FILE_MUST_EXIST |
                 platform::FILE_DIALOG_ALLOW_MULTI_SELECT;
  dialog.defaultExtension = "mpg";
  return 1;
}

int FileCommands::setupSaveKeymapDialog() {
  dialog = platform::FileDialogRecord{};
  dialog.owner = host_.window();
  dialog.filters = {KEYMAP_FILTER};
  dialog.maxFile = 260;
  dialog.maxFileTitle = 512;
  dialog.title = "キーマップを保存...";
  dialog.flags = 0;  // no overwrite prompt: the Save command asks itself
  dialog.defaultExtension = "kmp";
  return 1;
}

int FileCommands::runOpenDialog(platform::FileSelection& selection) {
  dialog.owner = host_.window();
  return platform::showOpenDialog(dialog, selection);
}

int FileCommands::runSaveDialog(platform::FileSelection& selection) {
  // saveWithDialog can show this dialog again without a new setup, so the owner is refreshed here.
  dialog.owner = host_.window();
  return platform::showSaveDialog(dialog, selection);
}
