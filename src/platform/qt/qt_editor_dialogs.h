#pragma once
#include <functional>

#include "platform/editor_dialogs.h"

class QWidget;

namespace platform::qt {

// The list as a QInputDialog, the progress as a modal QProgressDialog whose
// bar follows the work's reports while the work runs on its own thread.
class QtEditorDialogs : public EditorDialogService {
 public:
  using OwnerWidget = std::function<QWidget*(WindowHandle)>;
  explicit QtEditorDialogs(OwnerWidget ownerWidget = {});
  ~QtEditorDialogs() override;

  int chooseItem(WindowHandle owner, const std::string& title, const std::string& prompt,
                 const std::vector<std::string>& items, int initial) override;
  void runWithProgress(WindowHandle owner, const std::string& title, const std::string& text,
                       const std::function<void(ProgressReport&)>& work) override;

 private:
  OwnerWidget ownerWidget_;
};

}  // namespace platform::qt
