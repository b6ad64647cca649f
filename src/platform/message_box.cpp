/*
 * Shows a message box through the service in services(), or picks an answer itself when there is
 * none. showWarning packs its arguments into a request and goes the same way.
 */
#include "platform/message_box.h"

#include "platform/services.h"

namespace platform {

int showMessageBox(const MessageBoxRequest& request) {
  if (MessageBoxService* boxes = services().messageBoxes) return boxes->show(request);
  if (request.buttons == MessageButtons::Ok) return MESSAGE_OK;
  // The default button decides here: index 1 gives MESSAGE_NO, and 0 or another index gives
  // MESSAGE_YES.
  return request.defaultButton == 1 ? MESSAGE_NO : MESSAGE_YES;
}

int showWarning(WindowHandle owner, const std::string& text, const std::string& caption, MessageIcon icon,
                MessageButtons buttons, int defaultButton) {
  MessageBoxRequest request;
  request.owner = owner;
  request.text = text;
  request.caption = caption;
  request.buttons = buttons;
  request.icon = icon;
  request.defaultButton = defaultButton;
  return showMessageBox(request);
}

}  // namespace platform
