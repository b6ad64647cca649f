#include "files/file_messages.h"

#include "app/globals.h"
#include "platform/message_box.h"

namespace {

const char EDITED_TEXT[] = "現在のキーマップは編集されています.\n 保存しますか? ";
const char OVERWRITE_TEXT[] = "すでに同じ名前のファイルが存在します. \n 上書きしてよろしいですか?";
const char OVERWRITE_CAPTION[] = "上書き確認";
const char CLIP_ERROR_TEXT[] = "色数、サイズ、またはファイル名が違います。\n";
const char CLIP_ERROR_CAPTION[] = "オープンエラー";
const char WRITE_ERROR_TEXT[] = "キーマップを保存できませんでした.\n";
const char WRITE_ERROR_CAPTION[] = "保存エラー";

int show(const std::string& text, const std::string& caption, platform::MessageButtons buttons,
         int defaultButton) {
  return platform::showWarning(g_mainWindow, text, caption, platform::MessageIcon::Warning, buttons, defaultButton);
}

}  // namespace

int askSaveEdited(const std::string& caption) {
  return show(EDITED_TEXT, caption, platform::MessageButtons::YesNoCancel, 0);
}

int askOverwrite() {
  return show(OVERWRITE_TEXT, OVERWRITE_CAPTION, platform::MessageButtons::YesNoCancel, 1);
}

void showClipError(const std::string& path) {
  show(CLIP_ERROR_TEXT + path, CLIP_ERROR_CAPTION, platform::MessageButtons::Ok, 0);
}

void showWriteError(const std::string& path) {
  show(WRITE_ERROR_TEXT + path, WRITE_ERROR_CAPTION, platform::MessageButtons::Ok, 0);
}
