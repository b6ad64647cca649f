#pragma once
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "platform/handles.h"

namespace platform {

// Modal dialogs of the editor beyond files and message boxes: picking one
// line of a list, and waiting for work that runs off the UI thread.

// What long work tells its progress dialog, from the work's own thread.
class ProgressReport {
 public:
  virtual ~ProgressReport() = default;
  // done of total, shown as a bar.
  virtual void progress(uint64_t done, uint64_t total) = 0;
  // Set once the user pressed Cancel; the work then stops soon.
  virtual bool cancelled() const = 0;
};

class EditorDialogService {
 public:
  virtual ~EditorDialogService() = default;
  // Shows items (UTF-8) with initial chosen; the index chosen, -1 when cancelled.
  virtual int chooseItem(WindowHandle owner, const std::string& title, const std::string& prompt,
                         const std::vector<std::string>& items, int initial) = 0;
  // Runs work on a thread of its own while a dialog with a bar and a Cancel
  // button shows; returns when work has returned.
  virtual void runWithProgress(WindowHandle owner, const std::string& title, const std::string& text,
                               const std::function<void(ProgressReport&)>& work) = 0;
};

// The service in force, or nullptr (a choice is then cancelled, and work runs
// at once on a thread of its own with nothing shown).
EditorDialogService* editorDialogService();
void setEditorDialogService(EditorDialogService* service);  // not owned

int chooseItem(WindowHandle owner, const std::string& title, const std::string& prompt,
               const std::vector<std::string>& items, int initial);
void runWithProgress(WindowHandle owner, const std::string& title, const std::string& text,
                     const std::function<void(ProgressReport&)>& work);

}  // namespace platform
