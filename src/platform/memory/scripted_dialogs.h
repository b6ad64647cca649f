#pragma once
#include <deque>
#include <string>
#include <vector>

#include "platform/file_dialogs.h"
#include "platform/message_box.h"

namespace platform::memory {

// Answers file dialogs and message boxes from a script, in order, and keeps
// what was shown. Anything shown out of turn, or with the script used up, is
// cancelled (a box answers Cancel, or OK for an OK box) and noted in errors.
class ScriptedDialogs : public FileDialogService, public MessageBoxService {
 public:
  enum class Kind { OPEN_DIALOG, SAVE_DIALOG, MESSAGE_BOX };

  struct Shown {
    Kind kind = Kind::MESSAGE_BOX;
    FileDialogRecord dialog;   // dialogs
    std::string proposedPath;  // dialogs: selection.path when shown
    MessageBoxRequest box;     // boxes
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

  bool scriptUsedUp() const { return script_.empty(); }
  std::vector<Shown> boxesShown() const;
  std::vector<Shown> dialogsShown() const;

  std::vector<Shown> shown;
  std::vector<std::string> errors;

  int showOpen(const FileDialogRecord& record, FileSelection& selection) override;
  int showSave(const FileDialogRecord& record, FileSelection& selection) override;
  int show(const MessageBoxRequest& request) override;

 private:
  struct Step {
    bool isBox = false;
    bool confirm = false;
    int result = 0;
    std::string path;
    std::vector<std::string> names;
  };
  int answerDialog(Kind kind, const FileDialogRecord& record, FileSelection& selection);

  std::deque<Step> script_;
  bool installed_ = false;
};

}  // namespace platform::memory
