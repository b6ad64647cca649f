#pragma once
#include <string>

#include "platform/handles.h"

// The file commands' message boxes, each owned by the window given.

// Asks whether to save an edited keymap; the caption names the occasion.
int askSaveEdited(platform::WindowHandle owner, const std::string& caption);
// Asks whether to overwrite a name the keymap could not be created under.
int askOverwrite(platform::WindowHandle owner);
// A clip file that fails the acceptance test.
void showClipError(platform::WindowHandle owner, const std::string& path);
// A keymap file that could not be written completely.
void showWriteError(platform::WindowHandle owner, const std::string& path);

inline const std::string SAVE_CONFIRM_CAPTION = "保存確認";
inline const std::string EXIT_CAPTION = "終了...";
