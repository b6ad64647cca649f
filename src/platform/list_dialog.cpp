#include "platform/list_dialog.h"

namespace platform {
namespace {
ListDialogService* g_listDialogs = nullptr;
}

ListDialogService* listDialogService() { return g_listDialogs; }
void setListDialogService(ListDialogService* service) { g_listDialogs = service; }

int chooseItem(WindowHandle owner, const std::string& title, const std::string& prompt,
               const std::vector<std::string>& items, int initial) {
  return g_listDialogs ? g_listDialogs->chooseItem(owner, title, prompt, items, initial) : -1;
}

}  // namespace platform
