#include "files/file_messages.h"

#include "platform/message_box.h"

namespace {

const char EDITED_TEXT[] = "現在のキーマップは編集されています.\n 保存しますか? ";
const char OVERWRITE_TEXT[] = "すでに同じ名前のファイルが存在します. \n 上書きしてよろしいですか?";
const char OVERWRITE_CAPTION[] = "上書き確認";
const char CLIP_ERROR_TEXT[] = "色数、サイズ、またはファイル名が違います。\n";
const char CLIP_ERROR_CAPTION[] = "オープンエラー";
const char WRITE_ERROR_TEXT[] = "キーマップを保存できませんでした.\n";
const char WRITE_ERROR_CAPTION[] = "保存エラー";

int show(platform::WindowHandle owner, const std::string& text, const std::string& caption,
         platform::MessageButtons buttons, int defaultButton) {
  return platform::showWarning(owner, text, caption, platform::MessageIcon::Warning, buttons, defaultButton);
}

}  // namespace

int askSaveEdited(platform::WindowHandle owner, const std::string& caption) {
  return show(owner, EDITED_TEXT, caption, platform::MessageButtons::YesNoCancel, 0);
}

int askOverwrite(platform::WindowHandle owner) {
  return show(owner, OVERWRITE_TEXT, OVERWRITE_CAPTION, platform::MessageButtons::YesNoCancel, 1);
}

void showClipError(platform::WindowHandle owner, const std::string& path) {
  show(owner, CLIP_ERROR_TEXT + path, CLIP_ERROR_CAPTION, platform::MessageButtons::Ok, 0);
}

void showWriteError(platform::WindowHandle owner, const std::string& path) {
  show(owner, WRITE_ERROR_TEXT + path, WRITE_ERROR_CAPTION, platform::MessageButtons::Ok, 0);
}
