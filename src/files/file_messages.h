#pragma once
#include <string>

// The file commands' message boxes, all owned by g_mainWindow.

// Asks whether to save an edited keymap; the caption names the occasion.
int askSaveEdited(const std::string& caption);
// Asks whether to overwrite a name the keymap could not be created under.
int askOverwrite();
// A clip file that fails the acceptance test.
void showClipError(const std::string& path);
// A keymap file that could not be written completely.
void showWriteError(const std::string& path);

inline const std::string SAVE_CONFIRM_CAPTION = "保存確認";
inline const std::string EXIT_CAPTION = "終了...";
