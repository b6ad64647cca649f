/*
 * Fills the one record shared by the file dialogs and shows it. A command first calls a set-up
 * method, which replaces the whole record, and then the matching run method, which passes the
 * record to the platform and hands the choice back through the selection. Titles and filter names
 * are looked up at each set-up.
 */
#include "files/file_commands.h"
#include "files/video_files.h"
#include "perform/editor_host.h"
#include "platform/translation.h"

namespace {

// Filled in when a dialog is set up, so a change of language shows at once.
platform::FileFilter keymapFilter() {
  return {platform::localized(VELVAMIX_TEXT("FileCommands", "Keymap File (*.kmp)")), "*.kmp;"};
}

platform::FileFilter clipFilter() {
  return {platform::localized(VELVAMIX_TEXT("FileCommands", "AVI files (*.AVI)")), "*.AVI"};
}

// Anything that can be prepared into a clip, videos and still pictures; the
// dialog's first entry.
platform::FileFilter videoFilter() {
  // The pattern grows from the two extension lists, so a type added to either is offered here
  // without an edit. Extensions "mp4" and "mov" would give "*.mp4;*.mov", with the semicolon
  // before each but the first.
  platform::FileFilter filter{platform::localized(VELVAMIX_TEXT("FileCommands", "ビデオと静止画")), ""};
  for (const auto* extensions : {&videoFileExtensions(), &pictureFileExtensions()}) {
    for (std::string_view extension : *extensions) {
      if (!filter.pattern.empty()) filter.pattern += ";";
      filter.pattern += "*.";
      filter.pattern += extension;
    }
  }
  return filter;
}

platform::FileFilter allFilesFilter() {
  return {platform::localized(VELVAMIX_TEXT("FileCommands", "すべてのファイル (*)")), "*"};
}

}  // namespace

int FileCommands::setupOpenKeymapDialog() {
  // Starting from an empty record keeps the previous dialog's values, such as the multi-select
  // flag for clips, out of this one.
  dialog = platform::FileDialogRecord{};
  dialog.owner = host_.window();
  dialog.filters = {keymapFilter()};
  dialog.maxFile = 260;
  dialog.maxFileTitle = 512;
  dialog.title = platform::localized(VELVAMIX_TEXT("FileCommands", "キーマップを開く..."));
  dialog.flags = platform::FILE_DIALOG_FILE_MUST_EXIST;
  dialog.defaultExtension = "mpg";
  return 1;
}

int FileCommands::setupOpenClipsDialog() {
  dialog = platform::FileDialogRecord{};
  dialog.owner = host_.window();
  dialog.filters = {videoFilter(), clipFilter(), allFilesFilter()};
  dialog.maxFile = 3000;
  dialog.maxFileTitle = 500;
  dialog.title = platform::localized(VELVAMIX_TEXT("FileCommands", "ムービーファイル(.AVI)を開く..."));
  // With multi-select the answer has two shapes: openClips takes selection.path as the file when
  // fileTitle is filled, and otherwise joins each of selection.names to it.
  dialog.flags = platform::FILE_DIALOG_EXPLORER | platform::FILE_DIALOG_FILE_MUST_EXIST |
                 platform::FILE_DIALOG_ALLOW_MULTI_SELECT;
  dialog.defaultExtension = "mpg";
  return 1;
}

int FileCommands::setupSaveKeymapDialog() {
  dialog = platform::FileDialogRecord{};
  dialog.owner = host_.window();
  dialog.filters = {keymapFilter()};
  dialog.maxFile = 260;
  dialog.maxFileTitle = 512;
  dialog.title = platform::localized(VELVAMIX_TEXT("FileCommands", "キーマップを保存..."));
  dialog.flags = 0;  // no overwrite prompt: the Save command asks itself
  dialog.defaultExtension = "kmp";
  return 1;
}

int FileCommands::runOpenDialog(platform::FileSelection& selection) {
  // Taken again here, in case the current window changed after the set-up.
  dialog.owner = host_.window();
  return platform::showOpenDialog(dialog, selection);
}

int FileCommands::runSaveDialog(platform::FileSelection& selection) {
  dialog.owner = host_.window();
  return platform::showSaveDialog(dialog, selection);
}
