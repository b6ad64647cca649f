/*
 * Plays the user for code that opens dialogs. A test queues steps, and each file dialog, box,
 * question, list or number shown is first recorded and then answered from the front of the queue.
 * A step meant for something else is left in place, so one dialog out of turn does not use up the
 * answer of the next. Progress dialogs take no step: they run their work on a background job,
 * wrapped in a reporter that notes the steps and may cancel. Only the progress notes are guarded
 * by a mutex; the script and the record of what was shown are not.
 */
#include "support/scripted_dialogs.h"

#include "platform/background_job.h"

namespace platform::memory {

ScriptedDialogs::ScriptedDialogs() = default;

ScriptedDialogs::~ScriptedDialogs() = default;

void ScriptedDialogs::install() {
  // Ends an earlier installation first. Assignment alone would destroy the old scope only after
  // the new one was built on top of it, so the two would not nest.
  installed_.reset();
  installed_ = std::make_unique<ScopedServices>(servicesWith({.messageBoxes = this,
                                                             .questionBoxes = this,
                                                             .fileDialogs = this,
                                                             .listDialogs = this,
                                                             .progressDialogs = this}));
}

// The three flags are question, box and confirm. Steps for files, boxes and questions keep the
// default other, OPEN_DIALOG, and are told apart by these flags.
void ScriptedDialogs::chooseFile(const std::string& path) {
  script_.push_back(Step{false, false, true, 0, 0, path, {}});
}

// With no names this is the same step as chooseFile(folder), and is answered as a single file.
void ScriptedDialogs::chooseFiles(const std::string& folder, const std::vector<std::string>& names) {
  script_.push_back(Step{false, false, true, 0, 0, folder, names});
}

void ScriptedDialogs::cancelDialog() { script_.push_back(Step{false, false, false, 0, 0, {}, {}}); }

void ScriptedDialogs::answerBox(int result) { script_.push_back(Step{false, true, false, result, 0, {}, {}}); }

// The button travels in the step's result field, which ask reads back as the button.
void ScriptedDialogs::answerQuestion(int button, int choice) {
  script_.push_back(Step{true, false, false, button, choice, {}, {}});
}

// Set this before the progress dialog runs: the reporter refers to cancelWhen_ itself and calls it
// without a lock.
void ScriptedDialogs::cancelProgressWhen(std::function<bool(const std::string&, int)> stop) {
  cancelWhen_ = std::move(stop);
}

// Returns a copy made under the lock, since the worker may still be adding steps.
std::vector<std::string> ScriptedDialogs::progressSteps() const {
  std::lock_guard lock(stepsMutex_);
  return progressSteps_;
}

int ScriptedDialogs::progressPercent() const {
  std::lock_guard lock(stepsMutex_);
  return progressPercent_;
}

std::vector<ScriptedDialogs::Shown> ScriptedDialogs::questionsShown() const {
  std::vector<Shown> out;
  for (const Shown& s : shown)
    if (s.kind == Kind::QUESTION) out.push_back(s);
  return out;
}

// confirm stays false because chooseItem does not look at it; an index of -1 cancels by failing
// the range check there.
void ScriptedDialogs::chooseItemAt(int index) {
  Step step;
  step.other = Kind::CHOICE;
  step.result = index;
  script_.push_back(step);
}

// confirm tells a typed 0 from a cancel, as both leave 0 in result.
void ScriptedDialogs::answerNumber(std::optional<int> value) {
  Step step;
  step.other = Kind::NUMBER;
  step.confirm = value.has_value();
  step.result = value.value_or(0);
  script_.push_back(step);
}

// Meaningful for CHOICE and NUMBER only: file, box and question steps all carry OPEN_DIALOG here.
bool ScriptedDialogs::nextIs(Kind kind) const { return !script_.empty() && script_.front().other == kind; }

std::vector<ScriptedDialogs::Shown> ScriptedDialogs::boxesShown() const {
  std::vector<Shown> out;
  for (const Shown& s : shown)
    if (s.kind == Kind::MESSAGE_BOX) out.push_back(s);
  return out;
}

std::vector<ScriptedDialogs::Shown> ScriptedDialogs::dialogsShown() const {
  std::vector<Shown> out;
  for (const Shown& s : shown)
    if (s.kind == Kind::OPEN_DIALOG || s.kind == Kind::SAVE_DIALOG) out.push_back(s);
  return out;
}

// Open and save dialogs take the same steps; kind only affects the record and the error text.
// Returns 1 when confirmed and 0 when cancelled or out of turn.
int ScriptedDialogs::answerDialog(Kind kind, const FileDialogRecord& record, FileSelection& selection) {
  Shown seen;
  seen.kind = kind;
  seen.dialog = record;
  seen.proposedPath = selection.path;
  shown.push_back(seen);
  // Cleared even if the dialog is then cancelled, while the path keeps its proposed value until a
  // step confirms.
  selection.fileTitle.clear();
  selection.names.clear();
  if (script_.empty() || script_.front().isBox || script_.front().isQuestion ||
      script_.front().other != Kind::OPEN_DIALOG) {
    errors.push_back(std::string(kind == Kind::OPEN_DIALOG ? "open" : "save") +
                     " dialog \"" + record.title + "\" shown out of turn");
    return 0;
  }
  const Step step = script_.front();
  script_.pop_front();
  if (!step.confirm) return 0;
  selection.path = step.path;
  // One file: "/a/b.txt" gives the title "b.txt", and a path without a slash is its own title.
  // With several names the path is their folder and the title stays empty.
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
  if (script_.empty() || !script_.front().isBox || script_.front().other != Kind::OPEN_DIALOG) {
    errors.push_back("message box \"" + request.caption + "\" shown out of turn");
    // A box with only an OK button has no Cancel to answer with.
    return request.buttons == MessageButtons::Ok ? MESSAGE_OK : MESSAGE_CANCEL;
  }
  const int result = script_.front().result;
  script_.pop_front();
  return result;
}

QuestionAnswer ScriptedDialogs::ask(const QuestionRequest& request) {
  Shown seen;
  seen.kind = Kind::QUESTION;
  seen.question = request;
  shown.push_back(seen);
  QuestionAnswer answer;
  // Out of turn, the choice comes back as it was proposed.
  answer.choice = request.choice;
  if (script_.empty() || !script_.front().isQuestion || script_.front().other != Kind::OPEN_DIALOG) {
    errors.push_back("question \"" + request.caption + "\" shown out of turn");
    return answer;
  }
  answer.button = script_.front().result;
  answer.choice = script_.front().choice;
  script_.pop_front();
  return answer;
}

// The common part of lists and numbers. It records the dialog before looking at the script, so one
// shown out of turn is still in shown.
std::optional<ScriptedDialogs::Step> ScriptedDialogs::takeStep(const Shown& seen, const char* what) {
  shown.push_back(seen);
  if (!nextIs(seen.kind)) {
    errors.push_back(std::string(what) + " \"" + seen.title + "\" shown out of turn");
    return std::nullopt;
  }
  const Step step = script_.front();
  script_.pop_front();
  return step;
}

int ScriptedDialogs::chooseItem(WindowHandle, const std::string& title, const std::string&,
                                const std::vector<std::string>& items, int initial) {
  Shown seen;
  seen.kind = Kind::CHOICE;
  seen.title = title;
  seen.items = items;
  seen.initial = initial;
  const std::optional<Step> step = takeStep(seen, "list");
  if (!step) return -1;
  const int index = step->result;
  // With three items, 2 is returned as it is, while 3 or -1 comes back as -1, a cancel.
  return index >= 0 && index < static_cast<int>(items.size()) ? index : -1;
}

// Confirms what the script typed, also out of range: the caller must not
// trust a dialog's range.
std::optional<int> ScriptedDialogs::chooseNumber(WindowHandle, const std::string& title, const std::string&,
                                                 int initial, int lowest, int highest) {
  Shown seen;
  seen.kind = Kind::NUMBER;
  seen.title = title;
  seen.initial = initial;
  seen.lowest = lowest;
  seen.highest = highest;
  const std::optional<Step> step = takeStep(seen, "number");
  // Nothing comes back both for a dialog out of turn and for a scripted cancel; only the first
  // adds to errors.
  if (!step || !step->confirm) return std::nullopt;
  return step->result;
}

namespace {

// Notes every step and presses Cancel when the script's condition holds.
class ScriptedReporter : public ProgressReporter {
 public:
  // Keeps references only, so the job, the condition, the mutex and the list must outlive the
  // reporter.
  ScriptedReporter(BackgroundJob& job, const std::function<bool(const std::string&, int)>& stop,
                   std::mutex& stepsMutex, std::vector<std::string>& steps)
      : job_(job), stop_(stop), stepsMutex_(stepsMutex), steps_(steps) {}
  void setStep(const std::string& text) override {
    job_.setStep(text);
    {
      // The lock ends before check, because the condition may call progressSteps, which takes the
      // same mutex and would deadlock.
      std::lock_guard lock(stepsMutex_);
      steps_.push_back(text);
    }
    check();
  }
  void setPercent(int percent) override {
    job_.setPercent(percent);
    check();
  }
  bool cancelled() const override { return job_.cancelled(); }
  void post(std::function<void()> task) override { job_.post(std::move(task)); }

 private:
  // Runs after the job has the new value, so the condition sees the report that triggered it. An
  // empty condition never cancels.
  void check() {
    if (stop_ && stop_(job_.step(), job_.percent())) job_.cancel();
  }
  BackgroundJob& job_;
  const std::function<bool(const std::string&, int)>& stop_;
  std::mutex& stepsMutex_;
  std::vector<std::string>& steps_;
};

}  // namespace

// Blocks until the work has ended, which is why the lambda may capture work and reporter by
// reference.
void ScriptedDialogs::run(const ProgressRequest& request, const std::function<void(ProgressReporter&)>& work) {
  Shown seen;
  seen.kind = Kind::PROGRESS;
  seen.progress = request;
  shown.push_back(seen);
  BackgroundJob job;
  ScriptedReporter reporter(job, cancelWhen_, stepsMutex_, progressSteps_);
  // The job's own reporter is ignored; the work gets the scripted one, which passes its reports on
  // to the job.
  job.start([&work, &reporter](ProgressReporter&) { work(reporter); });
  while (!job.finished()) {
    job.waitForActivity(50);
    // Tasks posted by the worker run here, on the thread that called run.
    job.runPosted();
  }
  job.finish();
  std::lock_guard lock(stepsMutex_);
  progressPercent_ = job.percent();
}

}  // namespace platform::memory
