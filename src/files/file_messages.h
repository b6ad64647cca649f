#pragma once
#include <string>

#include "platform/handles.h"
#include "platform/translation.h"

// The file commands' message boxes, each owned by the window given and shown
// in the user's language.

// Asks whether to save an edited keymap; the caption names the occasion.
int askSaveEdited(platform::WindowHandle owner, const platform::Text& caption);
// Asks whether to overwrite a name the keymap could not be created under.
int askOverwrite(platform::WindowHandle owner);
// A clip file that fails the acceptance test.
void showClipError(platform::WindowHandle owner, const std::string& path);
// A keymap file that could not be written completely.
void showWriteError(platform::WindowHandle owner, const std::string& path);

inline constexpr platform::Text SAVE_CONFIRM_CAPTION = VELVAMIX_TEXT("FileCommands", "保存確認");
inline constexpr platform::Text EXIT_CAPTION = VELVAMIX_TEXT("FileCommands", "終了...");
