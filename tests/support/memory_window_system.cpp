/*
 * Owns the windows and hands out their plain addresses as handles, so a handle is good until
 * destroyWindow erases its window. Class, window, quit and about calls are logged before a refusal
 * takes effect, so failed attempts show in the log too. Of the shared state only the posted tasks
 * are under a lock.
 */
#include "support/memory_window_system.h"

#include <algorithm>

namespace platform::memory {
namespace {
const char* formName(WindowForm form) { return form == WindowForm::Editor ? "editor" : "full screen"; }
}  // namespace

MemoryWindowSystem::MemoryWindowSystem() = default;
MemoryWindowSystem::~MemoryWindowSystem() = default;

void MemoryWindowSystem::registerClass(WindowForm form, WindowProcedure procedure) {
  log.push_back(std::string("register ") + formName(form));
  // A second registration is logged but changes nothing: the first form and procedure stay until
  // unregisterClass.
  if (registered_) return;
  registered_ = true;
  registeredForm_ = form;
  procedure_ = procedure;
}

void MemoryWindowSystem::unregisterClass() {
  log.push_back("unregister");
  registered_ = false;
}

WindowHandle MemoryWindowSystem::createEditorWindow(int showCommand) {
  log.push_back("create editor");
  if (failEditorCreation) return nullptr;
  windows_.push_back(std::make_unique<MemoryWindow>(WindowForm::Editor, showCommand));
  return windows_.back().get();
}

WindowHandle MemoryWindowSystem::createFullScreenWindow() {
  log.push_back("create full screen");
  if (failFullScreenCreation) return nullptr;
  windows_.push_back(std::make_unique<MemoryWindow>(WindowForm::FullScreen, 0));
  return windows_.back().get();
}

void MemoryWindowSystem::destroyWindow(WindowHandle window) {
  // The handle is only compared, not followed, so one that matches no living window is logged as
  // unknown.
  auto it = std::find_if(windows_.begin(), windows_.end(), [&](const auto& w) { return w.get() == window; });
  if (it == windows_.end()) {
    log.push_back("destroy unknown");
    return;
  }
  log.push_back(std::string("destroy ") + formName((*it)->form));
  windows_.erase(it);
}

void MemoryWindowSystem::postQuit(int code) {
  log.push_back("quit " + std::to_string(code));
  quitPosted = true;
  exitCode = code;
}

// Opens no dialog and returns at once; the procedure is kept so that a test can call it.
void MemoryWindowSystem::runAboutBox(WindowHandle owner, DialogProcedure procedure) {
  log.push_back("about");
  aboutProcedure = procedure;
  aboutOwner = owner;
  ++aboutBoxes;
}

MemoryWindow* MemoryWindowSystem::find(WindowHandle window) const {
  for (const auto& w : windows_)
    if (w.get() == window) return w.get();
  return nullptr;
}

void MemoryWindowSystem::postTask(std::function<void()> task) {
  std::lock_guard<std::mutex> lock(tasksMutex_);
  tasks_.push_back(std::move(task));
}

int MemoryWindowSystem::runPostedTasks() {
  // Tasks are taken out under the lock and run without it, so a task may post another. That one
  // waits for the next run: if the first of two tasks posts a third, this call returns 2.
  std::vector<std::function<void()>> tasks;
  {
    std::lock_guard<std::mutex> lock(tasksMutex_);
    tasks.swap(tasks_);
  }
  for (auto& task : tasks) task();
  return static_cast<int>(tasks.size());
}

}  // namespace platform::memory
