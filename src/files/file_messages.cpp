#include "files/file_messages.h"

#include "platform/message_box.h"

namespace {

constexpr platform::Text EDITED_TEXT =
    VELVAMIX_TEXT("FileCommands", "現在のキーマップは編集されています.\n 保存しますか? ");
constexpr platform::Text OVERWRITE_TEXT =
    VELVAMIX_TEXT("FileCommands", "すでに同じ名前のファイルが存在します. \n 上書きしてよろしいですか?");
constexpr platform::Text OVERWRITE_CAPTION = VELVAMIX_TEXT("FileCommands", "上書き確認");
// The path follows on the next line.
constexpr platform::Text CLIP_ERROR_TEXT = VELVAMIX_TEXT("FileCommands", "色数、サイズ、またはファイル名が違います。\n");
constexpr platform::Text CLIP_ERROR_CAPTION = VELVAMIX_TEXT("FileCommands", "オープンエラー");
constexpr platform::Text WRITE_ERROR_TEXT = VELVAMIX_TEXT("FileCommands", "キーマップを保存できませんでした.\n");
constexpr platform::Text WRITE_ERROR_CAPTION = VELVAMIX_TEXT("FileCommands", "保存エラー");

int show(platform::WindowHandle owner, const std::string& text, const platform::Text& caption,
         platform::MessageButtons buttons, int defaultButton) {
  return platform::showWarning(owner, text, platform::localized(caption), platform::MessageIcon::Warning, buttons,
                               defaultButton);
}

}  // namespace

int askSaveEdited(platform::WindowHandle owner, const platform::Text& caption) {
  return show(owner, platform::localized(EDITED_TEXT), caption, platform::MessageButtons::YesNoCancel, 0);
}

int askOverwrite(platform::WindowHandle owner) {
  return show(owner, platform::localized(OVERWRITE_TEXT), OVERWRITE_CAPTION, platform::MessageButtons::YesNoCancel, 1);
}

void showClipError(platform::WindowHandle owner, const std::string& path) {
  show(owner, platform::localized(CLIP_ERROR_TEXT) + path, CLIP_ERROR_CAPTION, platform::MessageButtons::Ok, 0);
}

void showWriteError(platform::WindowHandle owner, const std::string& path) {
  show(owner, platform::localized(WRITE_ERROR_TEXT) + path, WRITE_ERROR_CAPTION, platform::MessageButtons::Ok, 0);
}
