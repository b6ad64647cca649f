#pragma once
#include <string>
#include <vector>

#include "clips/clip_acceptance.h"
#include "platform/file_kind.h"
#include "platform/handles.h"
#include "platform/question_box.h"
#include "platform/translation.h"

// The file commands' message boxes, each owned by the window given and shown
// in the user's language.

// Asks whether to save an edited keymap; the caption names the occasion.
int askSaveEdited(platform::WindowHandle owner, const platform::Text& caption);
// Asks whether to overwrite a name the keymap could not be created under.
int askOverwrite(platform::WindowHandle owner);
// A file that cannot become a clip, and why, in the user's language.
struct ClipRefusal {
  std::string path;
  std::string reason;
};
// Why path cannot become a clip, from its acceptance test.
std::string clipRefusalReason(const std::string& path, const ClipAcceptance& acceptance);
// One box for the refusals of one drop or selection: the clip error's text,
// then each path with its reason on the line below it.
void showClipRefusals(platform::WindowHandle owner, const std::vector<ClipRefusal>& refusals);
// A recent keymap that is no longer there, or (kind) names no regular file.
void showKeymapNotFound(platform::WindowHandle owner, const std::string& path, platform::FileKind kind);
// A keymap file that could not be written completely.
void showWriteError(platform::WindowHandle owner, const std::string& path);

inline constexpr platform::Text SAVE_CONFIRM_CAPTION = VELVAMIX_TEXT("FileCommands", "保存確認");
inline constexpr platform::Text EXIT_CAPTION = VELVAMIX_TEXT("FileCommands", "終了...");

// Preparing videos that are no clips, and clips whose copies give faster keys.
// The question before preparing: for each group that has any, the count and
// the first names (the videos, the still pictures among names, then the
// clips); where copies go; buttons
// Prepare and Skip, with the fit choices in ClipFit order.
platform::QuestionRequest prepareQuestion(platform::WindowHandle owner, const std::vector<std::string>& names,
                                          const std::vector<std::string>& fasterNames, const std::string& folder,
                                          int fit);
constexpr int PREPARE_BUTTON = 0;
// The progress dialog's caption and its line for file index (0-based) of count.
std::string prepareProgressCaption();
std::string prepareProgressStep(const std::string& name, size_t index, size_t count);
// One box listing the videos that could not be prepared, "NAME: REASON" each.
void showPrepareFailures(platform::WindowHandle owner, const std::vector<std::string>& lines);
