#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/window.h"
#include "platform/window_system.h"

namespace platform::memory {

// A main window that only records what is asked of it.
class MemoryWindow : public Window {
 public:
  explicit MemoryWindow(WindowForm form, int showCommand) : form(form), showCommand(showCommand) {}

  void setTitle(const std::string& text) override { title_ = text; }
  std::string title() const override { return title_; }
  void invalidate(const Rect& rect) override { invalidated.push_back(rect); }
  void paintNow() override { ++paintNowCalls; }
  void postCommand(int commandId) override { postedCommands.push_back(commandId); }
  void setCursor(CursorShape shape) override { cursor = shape; }
  void acceptDrops(bool accept) override { acceptsDrops = accept; }

  WindowForm form;
  int showCommand;
  std::vector<Rect> invalidated;
  int paintNowCalls = 0;
  std::vector<int> postedCommands;
  CursorShape cursor = CursorShape::Arrow;
  bool acceptsDrops = false;

 private:
  std::string title_;
};

// A window system for tests: windows live in memory, every call is written
// to log ("register editor", "create editor", "destroy editor", "quit 0",
// "about", ...), and window creation can be made to fail.
class MemoryWindowSystem : public WindowSystem {
 public:
  MemoryWindowSystem();
  ~MemoryWindowSystem() override;

  void registerClass(WindowForm form, WindowProcedure procedure) override;
  void unregisterClass() override;
  WindowHandle createEditorWindow(int showCommand) override;
  WindowHandle createFullScreenWindow() override;
  void destroyWindow(WindowHandle window) override;
  void postQuit(int exitCode) override;
  // Kept until runPostedTasks, from whichever thread.
  void postTask(std::function<void()> task) override;
  // Runs the tasks posted so far, in order; their number.
  int runPostedTasks();
  void runAboutBox(WindowHandle owner, DialogProcedure procedure) override;
  bool modalOpen() const override { return modal; }

  // The living window behind a handle, or nullptr once it was destroyed.
  MemoryWindow* find(WindowHandle window) const;
  size_t liveWindows() const { return windows_.size(); }
  // The procedure of the class registered now, or nullptr.
  WindowProcedure procedure() const { return registered_ ? procedure_ : nullptr; }

  std::vector<std::string> log;
  bool failEditorCreation = false;
  bool failFullScreenCreation = false;
  bool quitPosted = false;
  // As if a modal dialog were open.
  bool modal = false;
  int exitCode = -1;
  WindowHandle aboutOwner = nullptr;
  int aboutBoxes = 0;
  DialogProcedure aboutProcedure = nullptr;

 private:
  std::mutex tasksMutex_;
  std::vector<std::function<void()>> tasks_;
  std::vector<std::unique_ptr<MemoryWindow>> windows_;
  bool registered_ = false;
  WindowForm registeredForm_ = WindowForm::Editor;
  WindowProcedure procedure_ = nullptr;
};

}  // namespace platform::memory
