/*
 * Builds the texts of the file commands' boxes and shows them, or hands the text back to the
 * caller. Constants hold the untranslated texts; they are localized only when a box is built, and
 * filled() then puts numbers and names in place of their markers. Message boxes go through show(),
 * while the prepare question and the progress lines are returned for others to display. Long lists
 * are cut to a fixed number of lines with a count of the rest, and paths pass through
 * printablePath before they are shown.
 */
#include "files/file_messages.h"

#include <string>
#include <vector>

#include <unistd.h>

#include "files/path_names.h"
#include "files/video_files.h"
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
// Also the caption of the box for a keymap that is not found.
constexpr platform::Text CLIP_ERROR_CAPTION = VELVAMIX_TEXT("FileCommands", "オープンエラー");
// Why a file cannot become a clip, on the line below its path.
// %1 is what the path names instead (platform::fileKindText).
constexpr platform::Text NOT_REGULAR_FILE_REASON = VELVAMIX_TEXT("FileCommands", "通常のファイルではありません: %1");
// Used when the file's kind comes back as NONE, while the next text is for a file that is there
// but cannot be opened for reading.
constexpr platform::Text MISSING_REASON = VELVAMIX_TEXT("FileCommands", "ファイルが見つかりません");
constexpr platform::Text UNREADABLE_REASON = VELVAMIX_TEXT("FileCommands", "ファイルを読み込めません");
constexpr platform::Text NOT_A_VIDEO_REASON = VELVAMIX_TEXT("FileCommands", "ビデオでも静止画でもありません");
constexpr platform::Text DAMAGED_REASON = VELVAMIX_TEXT("FileCommands", "壊れているか、開けない形式です");
constexpr platform::Text NO_FRAME_REASON = VELVAMIX_TEXT("FileCommands", "最初の画像を読み込めません (壊れています)");
// %1×%2 pixels at %3 bits.
constexpr platform::Text WRONG_FORMAT_REASON =
    VELVAMIX_TEXT("FileCommands", "%1×%2、%3ビットです (クリップは320×240、24ビット)");
// %1 refusals more than the box lists.
constexpr platform::Text REFUSALS_MORE = VELVAMIX_TEXT("FileCommands", "…ほか%1件");
// The refusals one box lists; the rest are counted.
constexpr size_t REFUSALS_SHOWN = 10;
// The path follows on the next line, then why when something else is there.
constexpr platform::Text KEYMAP_NOT_FOUND_TEXT = VELVAMIX_TEXT("FileCommands", "キーマップが見つかりません:\n");
constexpr platform::Text WRITE_ERROR_TEXT = VELVAMIX_TEXT("FileCommands", "キーマップを保存できませんでした.\n");
constexpr platform::Text WRITE_ERROR_CAPTION = VELVAMIX_TEXT("FileCommands", "保存エラー");

constexpr platform::Text PREPARE_CAPTION = VELVAMIX_TEXT("PrepareVideos", "ビデオの変換");
// The texts for one item carry their number in the wording and have no marker; nameGroup picks
// them for a count of exactly 1 and the %1 texts otherwise.
constexpr platform::Text PREPARE_ONE =
    VELVAMIX_TEXT("PrepareVideos", "1本のビデオが320×240のクリップではないため、変換が必要です:");
constexpr platform::Text PREPARE_MANY =
    VELVAMIX_TEXT("PrepareVideos", "%1本のビデオが320×240のクリップではないため、変換が必要です:");
constexpr platform::Text PICTURES_ONE = VELVAMIX_TEXT("PrepareVideos", "1枚の静止画は、クリップへの変換が必要です:");
constexpr platform::Text PICTURES_MANY = VELVAMIX_TEXT("PrepareVideos", "%1枚の静止画は、クリップへの変換が必要です:");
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
// The values come in the order file name, position counted from 1, total.
constexpr platform::Text PROGRESS_STEP = VELVAMIX_TEXT("PrepareVideos", "%1 を変換しています (%2 / %3)");
constexpr platform::Text FAILURES_TEXT = VELVAMIX_TEXT("PrepareVideos", "次のビデオは変換できませんでした:");
constexpr platform::Text FAILURES_CAPTION = VELVAMIX_TEXT("PrepareVideos", "変換エラー");
// The names listed in the question; the rest are counted.
constexpr size_t NAMES_SHOWN = 5;

// The text with %1, %2, ... replaced by the values, in the order given.
std::string filled(const platform::Text& text, const std::vector<std::string>& values) {
  // Markers are looked up in the translated text, so a translation may put them in another order.
  std::string out = platform::localized(text);
  for (size_t i = 0; i < values.size(); ++i) {
    const std::string marker = "%" + std::to_string(i + 1);
    // Only the first place a marker occurs is replaced, and a value whose marker the text lacks is
    // dropped. With the values "a.mp4", "3" and "7", PROGRESS_STEP ends in "(3 / 7)".
    if (const size_t at = out.find(marker); at != std::string::npos) out.replace(at, marker.size(), values[i]);
  }
  return out;
}

// One group of the prepare question: its count line, then the first names.
std::string nameGroup(const platform::Text& one, const platform::Text& many, const std::vector<std::string>& names) {
  std::string text = names.size() == 1 ? platform::localized(one) : filled(many, {std::to_string(names.size())});
  // Only the file name is listed, not its folder, to keep the lines short.
  for (size_t i = 0; i < names.size() && i < NAMES_SHOWN; ++i) text += "\n    " + printablePath(fileNamePart(names[i]));
  // With 7 names the count line says 7, five names follow and this line counts the remaining 2.
  // With exactly 5 it is left out.
  if (names.size() > NAMES_SHOWN) text += "\n    " + filled(PREPARE_MORE, {std::to_string(names.size() - NAMES_SHOWN)});
  return text;
}

// The common path of the message boxes here: a warning icon, a localized caption, and the pressed
// button returned as the platform reports it. text must be localized already, while caption must
// not be.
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
  // Passes 1 as the default button, where askSaveEdited passes 0, so the two questions do not
  // start on the same answer.
  return show(owner, platform::localized(OVERWRITE_TEXT), OVERWRITE_CAPTION, platform::MessageButtons::YesNoCancel, 1);
}

// Works from the verdict where that says enough, and otherwise looks at the file again to find the
// most telling reason. The checks run from the file itself to its contents: its kind, whether it
// exists, whether it can be read, then whether frame 0 or the format was the trouble.
std::string clipRefusalReason(const std::string& path, const ClipAcceptance& acceptance) {
  switch (acceptance.verdict) {
    case ClipVerdict::NOT_REGULAR_FILE:
      return filled(NOT_REGULAR_FILE_REASON, {platform::localized(platform::fileKindText(acceptance.fileKind))});
    case ClipVerdict::BIT_COUNT:
    case ClipVerdict::WIDTH:
    case ClipVerdict::HEIGHT:
      // The three verdicts share one line giving the whole format, so a clip that fails on its
      // width alone still shows all its values. A 640×480 video at 32 bits reads
      // "640×480、32ビットです", followed by what a clip needs.
      return filled(WRONG_FORMAT_REASON, {std::to_string(acceptance.width), std::to_string(acceptance.height),
                                          std::to_string(acceptance.bitCount)});
    case ClipVerdict::ACCEPTED:
    case ClipVerdict::CANNOT_OPEN:
    case ClipVerdict::NO_FRAME:
      // These verdicts do not tell why the file failed, so the checks after the switch decide.
      break;
  }
  // Starts as NONE, so a kind that is not filled in reads as a missing file.
  platform::FileKind kind = platform::FileKind::NONE;
  const int fd = platform::openRegularFileForReading(path, &kind);
  // The file is opened only to learn whether that works. It is closed at once, and fd serves below
  // merely as the sign of success.
  if (fd >= 0) ::close(fd);
  // Checked before fd, because a pipe or a folder deserves its own reason rather than "cannot be
  // read".
  if (isNonRegularFile(kind))
    return filled(NOT_REGULAR_FILE_REASON, {platform::localized(platform::fileKindText(kind))});
  if (kind == platform::FileKind::NONE) return platform::localized(MISSING_REASON);
  // Must come after the check for NONE; before it, a missing file would be reported as unreadable.
  if (fd < 0) return platform::localized(UNREADABLE_REASON);
  if (acceptance.verdict == ClipVerdict::NO_FRAME) return platform::localized(NO_FRAME_REASON);
  // Judged by the name alone: a readable file with neither a video nor a picture extension gets
  // this reason, and its contents are not looked at.
  if (!isVideoFileName(path) && !isPictureFileName(path)) return platform::localized(NOT_A_VIDEO_REASON);
  // What remains can be read and has a fitting name, yet did not open as a clip.
  return platform::localized(DAMAGED_REASON);
}

void showClipRefusals(platform::WindowHandle owner, const std::vector<ClipRefusal>& refusals) {
  // addClips calls this after every examination, so an empty list must show no box.
  if (refusals.empty()) return;
  // The text ends in a line break, so the first path needs none before it; the loop adds one from
  // the second refusal on.
  std::string text = platform::localized(CLIP_ERROR_TEXT);
  for (size_t i = 0; i < refusals.size() && i < REFUSALS_SHOWN; ++i) {
    if (i > 0) text += "\n";
    text += printablePath(refusals[i].path) + "\n" + refusals[i].reason;
  }
  // With 12 refusals, ten are listed and this line counts 2 more.
  if (refusals.size() > REFUSALS_SHOWN) text += "\n" + filled(REFUSALS_MORE, {std::to_string(refusals.size() - REFUSALS_SHOWN)});
  show(owner, text, CLIP_ERROR_CAPTION, platform::MessageButtons::Ok, 0);
}

void showKeymapNotFound(platform::WindowHandle owner, const std::string& path, platform::FileKind kind) {
  std::string text = platform::localized(KEYMAP_NOT_FOUND_TEXT) + printablePath(path);
  // A path where nothing exists gets no second line, as the main text already says that the keymap
  // is not found.
  if (platform::isNonRegularFile(kind))
    text += "\n" + filled(NOT_REGULAR_FILE_REASON, {platform::localized(platform::fileKindText(kind))});
  show(owner, text, CLIP_ERROR_CAPTION, platform::MessageButtons::Ok, 0);
}

void showWriteError(platform::WindowHandle owner, const std::string& path) {
  show(owner, platform::localized(WRITE_ERROR_TEXT) + printablePath(path), WRITE_ERROR_CAPTION, platform::MessageButtons::Ok, 0);
}

// Returns the request without showing it; askToPrepare passes it on and reads the answer. The
// button and the fit come back as indexes, so the order of buttons and choices filled in here is
// part of the agreement with that method.
platform::QuestionRequest prepareQuestion(platform::WindowHandle owner, const std::vector<std::string>& names,
                                          const std::vector<std::string>& fasterNames, const std::string& folder,
                                          int fit) {
  platform::QuestionRequest request;
  request.owner = owner;
  request.caption = platform::localized(PREPARE_CAPTION);
  std::vector<std::string> videos;
  std::vector<std::string> pictures;
  // Sorted by file name extension, so pictures and videos each get their own count; the order
  // within each group stays as given.
  for (const std::string& name : names) (isPictureFileName(name) ? pictures : videos).push_back(name);
  auto addGroup = [&request](const platform::Text& one, const platform::Text& many,
                             const std::vector<std::string>& group) {
    // An empty group adds nothing, and the blank line goes only between groups. Pictures alone
    // therefore start the text without a gap.
    if (!group.empty()) request.text += (request.text.empty() ? "" : "\n\n") + nameGroup(one, many, group);
  };
  addGroup(PREPARE_ONE, PREPARE_MANY, videos);
  addGroup(PICTURES_ONE, PICTURES_MANY, pictures);
  addGroup(FASTER_ONE, FASTER_MANY, fasterNames);
  request.text += "\n\n" + platform::localized(PREPARE_WHERE) + printablePath(folder);
  // The position in this list is the button number in the answer: the first entry must stay the
  // one PREPARE_BUTTON (0) stands for.
  request.buttons = {platform::localized(PREPARE_YES), platform::localized(PREPARE_SKIP)};
  request.choiceLabel = platform::localized(PREPARE_FIT_LABEL);
  // Each position is the numeric value of a ClipFit, which askToPrepare casts back, so
  // PREPARE_FITS and the enum must change together.
  for (const platform::Text& choice : PREPARE_FITS) request.choices.push_back(platform::localized(choice));
  // The choice selected at first; fit has to be an index into the choices above.
  request.choice = fit;
  return request;
}

std::string prepareProgressCaption() { return platform::localized(PROGRESS_CAPTION); }

std::string prepareProgressStep(const std::string& name, size_t index, size_t count) {
  // index counts from 0 and is shown from 1: index 0 of 3 reads "(1 / 3)".
  return filled(PROGRESS_STEP, {printablePath(fileNamePart(name)), std::to_string(index + 1), std::to_string(count)});
}

void showPrepareFailures(platform::WindowHandle owner, const std::vector<std::string>& lines) {
  std::string text = platform::localized(FAILURES_TEXT);
  // Every failure is listed, without a limit, and the lines are used as given: the caller has
  // already made the names printable and added the reasons.
  for (const std::string& line : lines) text += "\n" + line;
  show(owner, text, FAILURES_CAPTION, platform::MessageButtons::Ok, 0);
}
