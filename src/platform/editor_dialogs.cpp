/*
 * Hands the two editor dialogs to one process-wide service pointer, with a fallback for each while
 * none is set. The pointer has no lock and is not atomic, so it must be set before other threads
 * call in.
 */
#include "platform/editor_dialogs.h"

#include <thread>

namespace platform {
namespace {

EditorDialogService* g_service = nullptr;

class SilentReport : public ProgressReport {
 public:
  void progress(uint64_t, uint64_t) override {}
  bool cancelled() const override { return false; }
};

}  // namespace

EditorDialogService* editorDialogService() { return g_service; }
void setEditorDialogService(EditorDialogService* service) { g_service = service; }

int chooseItem(WindowHandle owner, const std::string& title, const std::string& prompt,
               const std::vector<std::string>& items, int initial) {
  return g_service ? g_service->chooseItem(owner, title, prompt, items, initial) : -1;
}

void runWithProgress(WindowHandle owner, const std::string& title, const std::string& text,
                     const std::function<void(ProgressReport&)>& work) {
  if (g_service) {
    g_service->runWithProgress(owner, title, text, work);
    return;
  }
  SilentReport report;
  // The join keeps the call blocking, so report and work, captured by reference, outlive the
  // thread. An exception that escapes work would end the program, as on any std::thread.
  std::thread worker([&] { work(report); });
  worker.join();
}

}  // namespace platform
