/*
 * Implements the editor's commands on recorded takes: choosing one, playing it back on autopilot,
 * and rendering it to a video file. They share the selection in g_app->chosenTake, which is looked
 * up in the archive's list afresh each time, so a path that has gone falls back to another take.
 * Loading and rendering run behind a progress dialog and leave their results in locals that are
 * read afterwards. Because dialogs come between the steps, g_app is tested again after several of
 * them.
 */
#include "app/take_commands.h"

#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>
#include <vector>

#include "app/application.h"
#include "app/file_size_text.h"
#include "app/globals.h"
#include "app/take_texts.h"
#include "app/main_windows.h"
#include "panel/panel.h"
#include "perform/keymap.h"
#include "platform/desktop_service.h"
#include "platform/file_dialogs.h"
#include "platform/list_dialog.h"
#include "platform/message_box.h"
#include "platform/printable_text.h"
#include "platform/progress_dialog.h"
#include "platform/question_box.h"
#include "render/render_job.h"
#include "render/render_length.h"
#include "takes/take_archive.h"

namespace {

constexpr int FRAME_RATES[] = {24, 25, 30, 50, 60};
// An index into FRAME_RATES, not a rate: 4 selects 60. Reordering the array changes the default.
constexpr int DEFAULT_FRAME_RATE_INDEX = 4;

std::string text(const platform::Text& words) { return platform::localized(words); }
std::string text(const platform::Text& words, std::initializer_list<std::string> arguments) {
  return platform::localized(words, arguments);
}

void warn(const std::string& message, const platform::Text& caption) {
  platform::showWarning(g_mainWindow, message, text(caption), platform::MessageIcon::Exclamation);
}

// The chosen take, or the newest when none was chosen or it is gone.
bool chosenSummary(TakeSummary& out) {
  if (!g_app || !g_app->takes) return false;
  const std::vector<TakeSummary> list = g_app->takes->list();
  if (list.empty()) return false;
  for (const TakeSummary& summary : list) {
    if (summary.path == g_app->chosenTake) {
      out = summary;
      return true;
    }
  }
  // Relies on list() putting the newest take first.
  out = list.front();
  return true;
}

std::string boxText(const TakeSummary& summary) {
  // "MM-DD HH:MM:SS  m:ss.t" fits the box.
  std::string when = summary.when.size() >= 19 ? summary.when.substr(5) : summary.when;
  // Only a time of 19 or more characters, as in "YYYY-MM-DD HH:MM:SS", loses its first five; a
  // shorter one is shown whole.
  std::string words = when + "  " + takeLengthText(summary.lengthMs);
  // Both conditions count: a take that is unsaved but has no error gets no mark.
  if (!summary.saved && !summary.error.empty()) words += " (" + text(take_texts::NOT_SAVED) + ")";
  return words;
}

platform::ProgressRequest progressRequest(const platform::Text& caption) {
  platform::ProgressRequest request;
  request.owner = g_mainWindow;
  request.caption = text(caption);
  return request;
}

// The chosen take in full, read off the UI thread when it is not in memory.
std::shared_ptr<const Take> loadChosen() {
  TakeSummary summary;
  if (!chosenSummary(summary)) {
    warn(text(take_texts::NO_TAKES), take_texts::NO_TAKES_CAPTION);
    return nullptr;
  }
  // A take still in memory is returned at once, without a progress dialog.
  if (summary.take) return summary.take;
  std::shared_ptr<const Take> take;
  std::string error;
  bool loaded = false;
  TakeArchive& archive = *g_app->takes;
  // Translated before the work starts, so the worker only passes on a finished string.
  const std::string step = text(take_texts::LOADING);
  platform::runWithProgress(progressRequest(take_texts::LOADING_TITLE), [&](platform::ProgressReporter& reporter) {
    reporter.setStep(step);
    loaded = archive.load(summary.path, take, error);
  });
  if (!loaded) {
    warn(text(take_texts::TAKE_UNREADABLE) + printablePath(summary.path) + ": " + error, take_texts::TAKE_UNREADABLE_CAPTION);
    return nullptr;
  }
  return take;
}

void repaintTransport() {
  // During a performance the editor's panel is not on show, so there is nothing to repaint.
  if (g_app && g_app->panel && !g_app->fullScreen) g_app->panel->repaintTransport();
}

// Lets the renderer report to the progress dialog: frame counts become percentages, and the
// dialog's cancel state is what the renderer gets when it asks. The reporter is only referred to,
// so it must outlive this object.
class DialogProgress : public RenderProgress {
 public:
  explicit DialogProgress(platform::ProgressReporter& reporter) : reporter_(reporter) {}
  void framesDone(uint32_t done, uint32_t total) override {
    // Widened to 64 bits because 50,000,000 frames times 100 exceeds what 32 bits hold. A total of
    // 0 is skipped, as it would divide by zero.
    if (total > 0) reporter_.setPercent(static_cast<int>(uint64_t{done} * 100 / total));
  }
  bool cancelled() override { return reporter_.cancelled(); }
  void soundLeftOut(const std::string& problem) override { soundProblem = problem; }

  std::string soundProblem;  // read once the render has returned

 private:
  platform::ProgressReporter& reporter_;
};

// "Rendered NAME (SIZE)"; a pipe or a device has no size to tell.
std::string renderedLine(const std::filesystem::path& video) {
  const std::string name = printablePath(video.filename().string());
  std::error_code error;
  if (!std::filesystem::is_regular_file(video, error)) return text(take_texts::RENDERED_UNSIZED, {name});
  const std::uintmax_t bytes = std::filesystem::file_size(video, error);
  // A file that can't be measured is still reported as rendered, only without its size.
  if (error) return text(take_texts::RENDERED_UNSIZED, {name});
  return text(take_texts::RENDERED, {name, fileSizeText(bytes)});
}

// The finished render: the file's name and size, what it lacks below them,
// and a button that shows its folder in the file manager.
void reportRendered(const std::string& videoPath, const std::vector<std::string>& missing,
                    const std::string& soundProblem) {
  std::error_code error;
  // Made absolute so that a bare "clip.mkv" has a parent folder to open below.
  std::filesystem::path video = std::filesystem::absolute(videoPath, error);
  if (error) video = videoPath;
  std::string lacks;
  if (!missing.empty()) {
    lacks = text(take_texts::MISSING_CLIPS);
    for (const std::string& path : missing) lacks += printablePath(path) + "\n";
  }
  if (!soundProblem.empty()) lacks += text(take_texts::SOUND_LEFT_OUT) + soundProblem + "\n";
  platform::QuestionRequest request;
  request.owner = g_mainWindow;
  // Whether lacks is empty decides the icon, the caption and the extra text alike, so every
  // shortfall must be added before this point.
  request.icon = lacks.empty() ? platform::QuestionIcon::Information : platform::QuestionIcon::Warning;
  request.caption = text(lacks.empty() ? take_texts::RENDER_TITLE : take_texts::MISSING_CLIPS_CAPTION);
  request.text = renderedLine(video) + (lacks.empty() ? "" : "\n\n" + lacks);
  // The order matters: the answer is compared by index, with 0 for OK and 1 for opening the
  // folder. Escape counts as OK.
  request.buttons = {text(take_texts::RENDERED_OK), text(take_texts::OPEN_FOLDER)};
  request.escapeButton = 0;
  if (platform::askQuestion(request).button != 1) return;
  const std::string folder = video.parent_path().string();
  if (!platform::openFolder(folder))
    warn(text(take_texts::FOLDER_NOT_OPENED) + printablePath(folder), take_texts::RENDER_TITLE);
}

}  // namespace

AutopilotView currentAutopilotView() {
  AutopilotView view;
  // Without the archive (a start that failed) the boxes stay as drawn.
  if (!g_app || !g_app->takes) return view;
  view.shown = true;
  view.loop = g_app->autopilotLoop;
  TakeSummary summary;
  // With no takes at all, the view is shown with its take text left as it was constructed.
  if (chosenSummary(summary)) view.take = boxText(summary);
  return view;
}

void chooseTakeCommand() {
  if (!g_app || !g_app->takes) return;
  const std::vector<TakeSummary> list = g_app->takes->list();
  if (list.empty()) {
    warn(text(take_texts::NO_TAKES), take_texts::NO_TAKES_CAPTION);
    return;
  }
  std::vector<std::string> items;
  int initial = 0;
  for (const TakeSummary& summary : list) {
    std::string item = summary.when + "   " + (summary.keymapName.empty() ? "-" : summary.keymapName) + "   " +
                       takeLengthText(summary.lengthMs);
    // A negative soundMs means no sound to mention; 0 is still listed as a length.
    if (summary.soundMs >= 0) item += "   " + text(take_texts::WITH_SOUND, {takeLengthText(summary.soundMs)});
    if (!summary.saved && !summary.error.empty()) item += "   (" + text(take_texts::NOT_SAVED) + ": " + summary.error + ")";
    // Taken before the push, so the size is this item's own index: 2 for the third take.
    if (summary.path == g_app->chosenTake) initial = static_cast<int>(items.size());
    items.push_back(item);
  }
  const int chosen = platform::chooseItem(g_mainWindow, text(take_texts::CHOOSE_TITLE),
                                          text(take_texts::CHOOSE_PROMPT), items, initial);
  // The application may have gone while the dialog was open, and a cancelled dialog gives a
  // negative index.
  if (!g_app || chosen < 0 || chosen >= static_cast<int>(list.size())) return;
  // The index refers to the list copied before the dialog opened, the same one its items were
  // built from.
  g_app->chosenTake = list[chosen].path;
  repaintTransport();
}

void stopAutopilotCommand() {
  if (!g_app || !g_app->keymap || g_app->fullScreen) return;
  // Everything the last performance left playing stops; the next performance
  // starts as in a freshly started program (the bank shown stays).
  Keymap& keymap = *g_app->keymap;
  keymap.latchOff();
  keymap.level = DEFAULT_LEVEL;
  // Comes after the latches and the level are reset, so the layers are matched to the new state
  // and not the old one.
  keymap.reconcileLayers();
  g_app->alternateCounter = 0;
  g_app->strobeToggle = true;
  repaintTransport();
}

void playAutopilotCommand() {
  if (!g_app || !g_app->keymap || g_app->fullScreen) return;
  std::shared_ptr<const Take> take = loadChosen();
  if (!take || !g_app) return;
  // Armed before the switch, because enterFullScreenSequence calls g_app->enterFullScreen before
  // it returns. The loop mode is handed over here, as it stands when play is chosen.
  g_app->armAutopilot(take, g_app->autopilotLoop);
  enterFullScreenSequence();
}

void toggleAutopilotModeCommand() {
  if (!g_app) return;
  g_app->autopilotLoop = !g_app->autopilotLoop;
  repaintTransport();
}

void renderTakeCommand() {
  if (!g_app || !g_app->takes || g_app->fullScreen) return;
  // Needed for its path, from which the video's name is made; loadChosen looks up the take itself
  // separately.
  TakeSummary summary;
  if (!chosenSummary(summary)) {
    warn(text(take_texts::NO_TAKES), take_texts::NO_TAKES_CAPTION);
    return;
  }
  // The whole take first: one that would render for days is refused before
  // anything is asked.
  std::shared_ptr<const Take> take = loadChosen();
  if (!take || !g_app) return;
  if (takeRenderNeedsFrameCount(*take)) {
    warn(text(take_texts::RENDER_TOO_LONG), take_texts::RENDER_TOO_LONG_CAPTION);
    return;
  }
  std::vector<std::string> rates;
  for (int fps : FRAME_RATES) rates.push_back(std::to_string(fps));
  const int rate = platform::chooseItem(g_mainWindow, text(take_texts::FPS_TITLE), text(take_texts::FPS_PROMPT), rates,
                                        DEFAULT_FRAME_RATE_INDEX);
  // A negative index means the dialog was cancelled. Otherwise rate is a position in FRAME_RATES,
  // not frames per second.
  if (rate < 0) return;

  platform::FileDialogRecord record;
  record.owner = g_mainWindow;
  record.filters = {{text(take_texts::FILTER_LOSSLESS), "*.mkv"}, {text(take_texts::FILTER_SHARING), "*.mp4"}};
  record.title = text(take_texts::SAVE_TITLE);
  record.defaultExtension = "mkv";
  platform::FileSelection selection;
  const size_t slash = summary.path.rfind('/');
  std::string stem = summary.path.substr(slash == std::string::npos ? 0 : slash + 1);
  // "/takes/a.take" has become "a.take"; dropping five characters leaves "a", offered as "a.mkv".
  // A name of five characters or fewer is kept whole.
  if (stem.size() > 5) stem.resize(stem.size() - 5);  // ".take"
  selection.path = stem + ".mkv";
  if (!platform::showSaveDialog(record, selection) || !g_app) return;
  const std::string videoPath = selection.path;

  // Starts as FAILED, so only a result from the renderer can count as success.
  RenderOutcome outcome = RenderOutcome::FAILED;
  std::string error;
  std::vector<std::string> missing;
  std::string soundProblem;
  const std::string step = text(take_texts::RENDERING);
  // Only these locals are touched from the worker, and read once run returns.
  platform::runWithProgress(progressRequest(take_texts::RENDER_TITLE), [&](platform::ProgressReporter& reporter) {
    reporter.setStep(step);
    // Gathered before rendering and reported only if the render finishes; missing clips do not
    // stop it.
    missing = unopenableClips(*take);
    RenderOrder order;
    order.take = take.get();
    order.fps = FRAME_RATES[rate];
    order.videoPath = videoPath;
    DialogProgress progress(reporter);
    outcome = renderPerformance(order, progress, error);
    // Copied out because progress ends with this lambda.
    soundProblem = progress.soundProblem;
  });
  // An outcome that is neither FAILED nor DONE ends the command without a message.
  if (outcome == RenderOutcome::FAILED) {
    warn(text(take_texts::RENDER_FAILED) + error, take_texts::RENDER_FAILED_CAPTION);
  } else if (outcome == RenderOutcome::DONE) {
    reportRendered(videoPath, missing, soundProblem);
  }
}
