#include "platform/message_box.h"

namespace platform {
namespace {
MessageBoxService* g_messageBoxes = nullptr;
}

MessageBoxService* messageBoxService() { return g_messageBoxes; }
void setMessageBoxService(MessageBoxService* service) { g_messageBoxes = service; }

int showMessageBox(const MessageBoxRequest& request) {
  if (g_messageBoxes) return g_messageBoxes->show(request);
  if (request.buttons == MessageButtons::Ok) return MESSAGE_OK;
  return request.defaultButton == 1 ? MESSAGE_NO : MESSAGE_YES;
}

}  // namespace platform
