#include "platform/list_dialog.h"

#include "platform/services.h"

namespace platform {

int chooseItem(WindowHandle owner, const std::string& title, const std::string& prompt,
               const std::vector<std::string>& items, int initial) {
  ListDialogService* dialogs = services().listDialogs;
  return dialogs ? dialogs->chooseItem(owner, title, prompt, items, initial) : -1;
}

}  // namespace platform
