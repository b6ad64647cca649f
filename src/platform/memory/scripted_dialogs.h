#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/editor_dialogs.h"
#include "platform/file_dialogs.h"
#include "platform/message_box.h"

namespace platform::memory {

// Answers file dialogs and message boxes from a script, in order, and keeps
// what was shown. Anything shown out of turn, or with the script used up, is
// cancelled (a box answers Cancel, or OK for an OK box) and noted in errors.
class ScriptedDialogs : public FileDialogService, public MessageBoxService, public EditorDialogService {
 public:
  enum class Kind { OPEN_DIALOG, SAVE_DIALOG, MESSAGE_BOX, CHOICE, PROGRESS };

  struct Shown {
    Kind kind = Kind::MESSAGE_BOX;
    FileDialogRecord dialog;   // dialogs
    std::string proposedPath;  // dialogs: selection.path when shown
    MessageBoxRequest box;     // boxes
    std::string title;                // choices and progress dialogs
    std::vector<std::string> items;   // choices
    int initial = -1;                 // choices
  };

  ScriptedDialogs();
  ~ScriptedDialogs() override;
  ScriptedDialogs(const ScriptedDialogs&) = delete;
  ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

  // Installs this object as both services; the destructor takes it out again.
  void install();

  // The next file dialog (open or save) confirms one file.
  void chooseFile(const std::string& path);
  // The next file dialog confirms several files of one folder.
  void chooseFiles(const std::string& folder, const std::vector<std::string>& names);
  // The next file dialog is cancelled.
  void cancelDialog();
  // The next message box is answered with result (a MessageResult).
  void answerBox(int result);
  // The next list dialog picks item index (-1: cancels it).
  void chooseItemAt(int index);
  // The next progress dialog runs its work to the end, or presses Cancel once
  // the work has reported cancelAfter steps.
  void finishProgress();
  void cancelProgressAfter(uint64_t done);

  bool scriptUsedUp() const { return script_.empty(); }
  std::vector<Shown> boxesShown() const;
  std::vector<Shown> dialogsShown() const;

  std::vector<Shown> shown;
  std::vector<std::string> errors;

  int showOpen(const FileDialogRecord& record, FileSelection& selection) override;
  int showSave(const FileDialogRecord& record, FileSelection& selection) override;
  int show(const MessageBoxRequest& request) override;
  int chooseItem(WindowHandle owner, const std::string& title, const std::string& prompt,
                 const std::vector<std::string>& items, int initial) override;
  // The work runs on a thread of its own, as with the real dialog.
  void runWithProgress(WindowHandle owner, const std::string& title, const std::string& text,
                       const std::function<void(ProgressReport&)>& work) override;
  // The last done/total the work reported.
  uint64_t progressDone = 0;
  uint64_t progressTotal = 0;

 private:
  struct Step {
    bool isBox = false;
    bool confirm = false;
    int result = 0;
    std::string path;
    std::vector<std::string> names;
    Kind other = Kind::OPEN_DIALOG;  // CHOICE or PROGRESS for those steps
    uint64_t cancelAfter = 0;        // progress: 0 runs to the end
  };
  bool nextIs(Kind kind) const;
  int answerDialog(Kind kind, const FileDialogRecord& record, FileSelection& selection);

  std::deque<Step> script_;
  bool installed_ = false;
};

}  // namespace platform::memory
