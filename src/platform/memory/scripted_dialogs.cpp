/*
 * Plays queued answers back to file dialogs and message boxes. A test installs the object and
 * queues steps before the code under test shows anything. What is shown is logged first, then
 * answered by the front step if that is of the right sort. Boxes and file dialogs share one queue,
 * so their order relative to each other matters.
 */
#include "platform/memory/scripted_dialogs.h"

namespace platform::memory {

ScriptedDialogs::ScriptedDialogs() = default;

ScriptedDialogs::~ScriptedDialogs() {
  if (!installed_) return;
  // Each service is cleared only while it is still this object, so one installed later by other
  // code stays in force.
  if (fileDialogService() == this) setFileDialogService(nullptr);
  if (messageBoxService() == this) setMessageBoxService(nullptr);
}

void ScriptedDialogs::install() {
  setFileDialogService(this);
  setMessageBoxService(this);
  installed_ = true;
}

void ScriptedDialogs::chooseFile(const std::string& path) {
  // The values fill isBox, confirm, result, path and names in the order Step declares them.
  script_.push_back(Step{false, true, 0, path, {}});
}

void ScriptedDialogs::chooseFiles(const std::string& folder, const std::vector<std::string>& names) {
  script_.push_back(Step{false, true, 0, folder, names});
}

void ScriptedDialogs::cancelDialog() { script_.push_back(Step{false, false, 0, {}, {}}); }

void ScriptedDialogs::answerBox(int result) { script_.push_back(Step{true, false, result, {}, {}}); }

std::vector<ScriptedDialogs::Shown> ScriptedDialogs::boxesShown() const {
  std::vector<Shown> out;
  for (const Shown& s : shown)
    if (s.kind == Kind::MESSAGE_BOX) out.push_back(s);
  return out;
}

std::vector<ScriptedDialogs::Shown> ScriptedDialogs::dialogsShown() const {
  std::vector<Shown> out;
  for (const Shown& s : shown)
    if (s.kind != Kind::MESSAGE_BOX) out.push_back(s);
  return out;
}

int ScriptedDialogs::answerDialog(Kind kind, const FileDialogRecord& record, FileSelection& selection) {
  Shown seen;
  seen.kind = kind;
  seen.dialog = record;
  // Saved now, because a confirmed step overwrites selection.path below.
  seen.proposedPath = selection.path;
  shown.push_back(seen);
  selection.fileTitle.clear();
  selection.names.clear();
  // A step of the wrong sort stays queued. With answerBox then chooseFile queued, a file dialog
  // shown first logs an error and returns 0, and the box step still waits for the next box.
  if (script_.empty() || script_.front().isBox) {
    errors.push_back(std::string(kind == Kind::OPEN_DIALOG ? "open" : "save") +
                     " dialog \"" + record.title + "\" shown out of turn");
    return 0;
  }
  // Copied, since pop_front destroys the queued step.
  const Step step = script_.front();
  script_.pop_front();
  if (!step.confirm) return 0;
  selection.path = step.path;
  // Without names the step stands for one file: "/tmp/a.wav" gives the title "a.wav", and a path
  // without a slash is its own title.
  if (step.names.empty()) {
    const size_t slash = step.path.rfind('/');
    selection.fileTitle = slash == std::string::npos ? step.path : step.path.substr(slash + 1);
  } else {
    selection.names = step.names;
  }
  return 1;
}

int ScriptedDialogs::showOpen(const FileDialogRecord& record, FileSelection& selection) {
  return answerDialog(Kind::OPEN_DIALOG, record, selection);
}

int ScriptedDialogs::showSave(const FileDialogRecord& record, FileSelection& selection) {
  return answerDialog(Kind::SAVE_DIALOG, record, selection);
}

int ScriptedDialogs::show(const MessageBoxRequest& request) {
  Shown seen;
  seen.kind = Kind::MESSAGE_BOX;
  seen.box = request;
  shown.push_back(seen);
  if (script_.empty() || !script_.front().isBox) {
    errors.push_back("message box \"" + request.caption + "\" shown out of turn");
    return request.buttons == MessageButtons::Ok ? MESSAGE_OK : MESSAGE_CANCEL;
  }
  const int result = script_.front().result;
  script_.pop_front();
  return result;
}

}  // namespace platform::memory
