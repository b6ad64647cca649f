#include "files/file_messages.h"

#include <cstdio>

#include "files/path_names.h"
#include "platform/message_box.h"

namespace {

const char EDITED_TEXT[] = "現在のキーマップは編集されています.\n 保存しますか? ";
const char OVERWRITE_TEXT[] = "すでに同じ名前のファイルが存在します. \n 上書きしてよろしいですか?";
const char OVERWRITE_CAPTION[] = "上書き確認";
const char CLIP_ERROR_TEXT[] = "色数、サイズ、またはファイル名が違います。\n";
const char CLIP_ERROR_CAPTION[] = "オープンエラー";
const char WRITE_ERROR_TEXT[] = "キーマップを保存できませんでした.\n";
const char WRITE_ERROR_CAPTION[] = "保存エラー";

const char PREPARE_CAPTION[] = "Prepare videos";
const char PREPARE_ONE[] = "1 video is not a 320×240 clip and needs preparing:";
const char PREPARE_MANY[] = " videos are not 320×240 clips and need preparing:";
const char PREPARE_MORE[] = "…and %d more";
const char PREPARE_WHERE[] = "Prepared copies go to ";
const char PREPARE_YES[] = "Prepare";
const char PREPARE_SKIP[] = "Skip";
const char PREPARE_FIT_LABEL[] = "Fit to 320×240:";
const char* const PREPARE_FITS[] = {"fill: cover, crop the edges", "fit: inside, black bars", "stretch"};
const char PROGRESS_CAPTION[] = "Preparing videos";
const char PROGRESS_STEP[] = "Preparing %s (%zu of %zu)";
const char FAILURES_TEXT[] = "These videos could not be prepared:";
const char FAILURES_CAPTION[] = "Prepare error";
// The names listed in the question; the rest are counted.
constexpr size_t NAMES_SHOWN = 5;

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

platform::QuestionRequest prepareQuestion(platform::WindowHandle owner, const std::vector<std::string>& names,
                                          const std::string& folder, int fit) {
  platform::QuestionRequest request;
  request.owner = owner;
  request.caption = PREPARE_CAPTION;
  request.text = names.size() == 1 ? std::string(PREPARE_ONE) : std::to_string(names.size()) + PREPARE_MANY;
  for (size_t i = 0; i < names.size() && i < NAMES_SHOWN; ++i) request.text += "\n    " + fileNamePart(names[i]);
  if (names.size() > NAMES_SHOWN) {
    char more[64];
    std::snprintf(more, sizeof more, PREPARE_MORE, static_cast<int>(names.size() - NAMES_SHOWN));
    request.text += std::string("\n    ") + more;
  }
  request.text += std::string("\n\n") + PREPARE_WHERE + folder;
  request.buttons = {PREPARE_YES, PREPARE_SKIP};
  request.choiceLabel = PREPARE_FIT_LABEL;
  request.choices.assign(std::begin(PREPARE_FITS), std::end(PREPARE_FITS));
  request.choice = fit;
  return request;
}

std::string prepareProgressCaption() { return PROGRESS_CAPTION; }

std::string prepareProgressStep(const std::string& name, size_t index, size_t count) {
  const std::string file = fileNamePart(name);
  std::vector<char> text(file.size() + 64);
  std::snprintf(text.data(), text.size(), PROGRESS_STEP, file.c_str(), index + 1, count);
  return text.data();
}

void showPrepareFailures(platform::WindowHandle owner, const std::vector<std::string>& lines) {
  std::string text = FAILURES_TEXT;
  for (const std::string& line : lines) text += "\n" + line;
  show(owner, text, FAILURES_CAPTION, platform::MessageButtons::Ok, 0);
}
