#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_dialogs.h"
#include "platform/list_dialog.h"
#include "platform/message_box.h"
#include "platform/progress_dialog.h"
#include "platform/question_box.h"
#include "platform/services.h"

namespace platform::memory {

// Answers file dialogs, message boxes, questions and lists from a script, in
// order, and keeps what was shown. Anything shown out of turn, or with the
// script used up, is cancelled (a box answers Cancel, or OK for an OK box; a
// question or a list -1) and noted in errors. Progress dialogs need no answer:
// they run their work on a worker thread as in the program, and a condition
// set beforehand may press Cancel.
class ScriptedDialogs : public FileDialogService,
                        public MessageBoxService,
                        public QuestionBoxService,
                        public ProgressDialogService,
                        public ListDialogService {
 public:
  enum class Kind { OPEN_DIALOG, SAVE_DIALOG, MESSAGE_BOX, QUESTION, PROGRESS, CHOICE, NUMBER };

  struct Shown {
    Kind kind = Kind::MESSAGE_BOX;
    FileDialogRecord dialog;   // dialogs
    std::string proposedPath;  // dialogs: selection.path when shown
    MessageBoxRequest box;     // boxes
    QuestionRequest question;  // questions
    ProgressRequest progress;  // progress dialogs
    std::string title;               // choices
    std::vector<std::string> items;  // choices
    int initial = -1;                // choices and numbers
    int lowest = 0;                  // numbers
    int highest = 0;
  };

  ScriptedDialogs();
  ~ScriptedDialogs() override;
  ScriptedDialogs(const ScriptedDialogs&) = delete;
  ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

  // Installs this object as every service it is, over the services in force;
  // the destructor takes it out again.
  void install();

  // The next file dialog (open or save) confirms one file.
  void chooseFile(const std::string& path);
  // The next file dialog confirms several files of one folder.
  void chooseFiles(const std::string& folder, const std::vector<std::string>& names);
  // The next file dialog is cancelled.
  void cancelDialog();
  // The next message box is answered with result (a MessageResult).
  void answerBox(int result);
  // The next question is answered with that button, the choice set to choice.
  void answerQuestion(int button, int choice);
  // Progress dialogs press Cancel as soon as stop(step, percent) holds; it is
  // asked on the worker thread at every report.
  void cancelProgressWhen(std::function<bool(const std::string& step, int percent)> stop);
  // Every step text the progress dialogs showed, in order.
  std::vector<std::string> progressSteps() const;
  // The percent the last progress dialog showed when it closed.
  int progressPercent() const;
  // The next list dialog picks item index (-1: cancels it).
  void chooseItemAt(int index);
  // The next number dialog confirms value as typed (nothing: cancels it).
  void answerNumber(std::optional<int> value);

  bool scriptUsedUp() const { return script_.empty(); }
  std::vector<Shown> boxesShown() const;
  std::vector<Shown> dialogsShown() const;
  std::vector<Shown> questionsShown() const;

  std::vector<Shown> shown;
  std::vector<std::string> errors;

  int showOpen(const FileDialogRecord& record, FileSelection& selection) override;
  int showSave(const FileDialogRecord& record, FileSelection& selection) override;
  int show(const MessageBoxRequest& request) override;
  QuestionAnswer ask(const QuestionRequest& request) override;
  void run(const ProgressRequest& request, const std::function<void(ProgressReporter&)>& work) override;
  int chooseItem(WindowHandle owner, const std::string& title, const std::string& prompt,
                 const std::vector<std::string>& items, int initial) override;
  std::optional<int> chooseNumber(WindowHandle owner, const std::string& title, const std::string& prompt,
                                  int initial, int lowest, int highest) override;

 private:
  struct Step {
    bool isQuestion = false;
    bool isBox = false;
    bool confirm = false;
    int result = 0;
    int choice = 0;
    std::string path;
    std::vector<std::string> names;
    Kind other = Kind::OPEN_DIALOG;  // CHOICE for a list's step, NUMBER for a number's
  };
  bool nextIs(Kind kind) const;
  // Notes seen, and takes the script's next step when it is for seen's kind
  // (a list's or a number's); otherwise notes the error.
  std::optional<Step> takeStep(const Shown& seen, const char* what);
  int answerDialog(Kind kind, const FileDialogRecord& record, FileSelection& selection);

  std::deque<Step> script_;
  std::function<bool(const std::string&, int)> cancelWhen_;
  mutable std::mutex stepsMutex_;
  std::vector<std::string> progressSteps_;
  int progressPercent_ = 0;
  std::unique_ptr<ScopedServices> installed_;
};

}  // namespace platform::memory
