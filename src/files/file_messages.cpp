#include "files/file_messages.h"

#include <string>
#include <vector>

#include "files/path_names.h"
#include "platform/message_box.h"
#include "platform/printable_text.h"

namespace {

constexpr platform::Text EDITED_TEXT =
    VELVAMIX_TEXT("FileCommands", "現在のキーマップは編集されています.\n 保存しますか? ");
constexpr platform::Text OVERWRITE_TEXT =
    VELVAMIX_TEXT("FileCommands", "すでに同じ名前のファイルが存在します. \n 上書きしてよろしいですか?");
constexpr platform::Text OVERWRITE_CAPTION = VELVAMIX_TEXT("FileCommands", "上書き確認");
// The path follows on the next line.
constexpr platform::Text CLIP_ERROR_TEXT = VELVAMIX_TEXT("FileCommands", "色数、サイズ、またはファイル名が違います。\n");
constexpr platform::Text CLIP_ERROR_CAPTION = VELVAMIX_TEXT("FileCommands", "オープンエラー");
// %1 is what the path names instead (platform::fileKindText); the path follows on the next line.
constexpr platform::Text NOT_REGULAR_FILE_TEXT = VELVAMIX_TEXT("FileCommands", "通常のファイルではありません: %1\n");
constexpr platform::Text WRITE_ERROR_TEXT = VELVAMIX_TEXT("FileCommands", "キーマップを保存できませんでした.\n");
constexpr platform::Text WRITE_ERROR_CAPTION = VELVAMIX_TEXT("FileCommands", "保存エラー");

constexpr platform::Text PREPARE_CAPTION = VELVAMIX_TEXT("PrepareVideos", "ビデオの変換");
constexpr platform::Text PREPARE_ONE =
    VELVAMIX_TEXT("PrepareVideos", "1本のビデオが320×240のクリップではないため、変換が必要です:");
constexpr platform::Text PREPARE_MANY =
    VELVAMIX_TEXT("PrepareVideos", "%1本のビデオが320×240のクリップではないため、変換が必要です:");
constexpr platform::Text FASTER_ONE =
    VELVAMIX_TEXT("PrepareVideos", "1本のクリップは、変換するとキーの反応が速くなります:");
constexpr platform::Text FASTER_MANY =
    VELVAMIX_TEXT("PrepareVideos", "%1本のクリップは、変換するとキーの反応が速くなります:");
constexpr platform::Text PREPARE_MORE = VELVAMIX_TEXT("PrepareVideos", "…ほか%1本");
constexpr platform::Text PREPARE_WHERE = VELVAMIX_TEXT("PrepareVideos", "変換したコピーの保存先: ");
constexpr platform::Text PREPARE_YES = VELVAMIX_TEXT("PrepareVideos", "変換");
constexpr platform::Text PREPARE_SKIP = VELVAMIX_TEXT("PrepareVideos", "スキップ");
constexpr platform::Text PREPARE_FIT_LABEL = VELVAMIX_TEXT("PrepareVideos", "320×240への合わせ方:");
// In ClipFit order.
constexpr platform::Text PREPARE_FITS[] = {VELVAMIX_TEXT("PrepareVideos", "fill: 画面を覆い、はみ出た端を切る"),
                                           VELVAMIX_TEXT("PrepareVideos", "fit: 内側に収め、余白は黒"),
                                           VELVAMIX_TEXT("PrepareVideos", "stretch: 引き伸ばす")};
constexpr platform::Text PROGRESS_CAPTION = VELVAMIX_TEXT("PrepareVideos", "ビデオを変換しています");
constexpr platform::Text PROGRESS_STEP = VELVAMIX_TEXT("PrepareVideos", "%1 を変換しています (%2 / %3)");
constexpr platform::Text FAILURES_TEXT = VELVAMIX_TEXT("PrepareVideos", "次のビデオは変換できませんでした:");
constexpr platform::Text FAILURES_CAPTION = VELVAMIX_TEXT("PrepareVideos", "変換エラー");
// The names listed in the question; the rest are counted.
constexpr size_t NAMES_SHOWN = 5;

// The text with %1, %2, ... replaced by the values, in the order given.
std::string filled(const platform::Text& text, const std::vector<std::string>& values) {
  std::string out = platform::localized(text);
  for (size_t i = 0; i < values.size(); ++i) {
    const std::string marker = "%" + std::to_string(i + 1);
    if (const size_t at = out.find(marker); at != std::string::npos) out.replace(at, marker.size(), values[i]);
  }
  return out;
}

// One group of the prepare question: its count line, then the first names.
std::string nameGroup(const platform::Text& one, const platform::Text& many, const std::vector<std::string>& names) {
  std::string text = names.size() == 1 ? platform::localized(one) : filled(many, {std::to_string(names.size())});
  for (size_t i = 0; i < names.size() && i < NAMES_SHOWN; ++i) text += "\n    " + printablePath(fileNamePart(names[i]));
  if (names.size() > NAMES_SHOWN) text += "\n    " + filled(PREPARE_MORE, {std::to_string(names.size() - NAMES_SHOWN)});
  return text;
}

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
  show(owner, platform::localized(CLIP_ERROR_TEXT) + printablePath(path), CLIP_ERROR_CAPTION, platform::MessageButtons::Ok, 0);
}

void showWriteError(platform::WindowHandle owner, const std::string& path) {
  show(owner, platform::localized(WRITE_ERROR_TEXT) + printablePath(path), WRITE_ERROR_CAPTION, platform::MessageButtons::Ok, 0);
}

platform::QuestionRequest prepareQuestion(platform::WindowHandle owner, const std::vector<std::string>& names,
                                          const std::vector<std::string>& fasterNames, const std::string& folder,
                                          int fit) {
  platform::QuestionRequest request;
  request.owner = owner;
  request.caption = platform::localized(PREPARE_CAPTION);
  if (!names.empty()) request.text = nameGroup(PREPARE_ONE, PREPARE_MANY, names);
  if (!fasterNames.empty())
    request.text += (request.text.empty() ? "" : "\n\n") + nameGroup(FASTER_ONE, FASTER_MANY, fasterNames);
  request.text += "\n\n" + platform::localized(PREPARE_WHERE) + printablePath(folder);
  request.buttons = {platform::localized(PREPARE_YES), platform::localized(PREPARE_SKIP)};
  request.choiceLabel = platform::localized(PREPARE_FIT_LABEL);
  for (const platform::Text& choice : PREPARE_FITS) request.choices.push_back(platform::localized(choice));
  request.choice = fit;
  return request;
}

std::string prepareProgressCaption() { return platform::localized(PROGRESS_CAPTION); }

std::string prepareProgressStep(const std::string& name, size_t index, size_t count) {
  return filled(PROGRESS_STEP, {printablePath(fileNamePart(name)), std::to_string(index + 1), std::to_string(count)});
}

void showPrepareFailures(platform::WindowHandle owner, const std::vector<std::string>& lines) {
  std::string text = platform::localized(FAILURES_TEXT);
  for (const std::string& line : lines) text += "\n" + line;
  show(owner, text, FAILURES_CAPTION, platform::MessageButtons::Ok, 0);
}

void showNotRegularFileError(platform::WindowHandle owner, const std::string& path, platform::FileKind kind) {
  show(owner, filled(NOT_REGULAR_FILE_TEXT, {platform::localized(platform::fileKindText(kind))}) + printablePath(path),
       CLIP_ERROR_CAPTION, platform::MessageButtons::Ok, 0);
}
