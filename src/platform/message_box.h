#pragma once
#include <string>

#include "platform/handles.h"

namespace platform {

// Modal message boxes owned by a main window, with the program's fixed texts.
enum class MessageButtons { Ok, YesNoCancel };
enum class MessageIcon { Warning, Exclamation };
enum MessageResult { MESSAGE_OK = 1, MESSAGE_CANCEL = 2, MESSAGE_YES = 6, MESSAGE_NO = 7 };

struct MessageBoxRequest {
  WindowHandle owner = nullptr;
  std::string text;     // UTF-8; "\n" is a line break
  std::string caption;  // UTF-8
  MessageButtons buttons = MessageButtons::Ok;
  MessageIcon icon = MessageIcon::Warning;
  int defaultButton = 0;  // 0 the first button, 1 the second
};

class MessageBoxService {
 public:
  virtual ~MessageBoxService() = default;
  // Shows the box and returns the button pressed (a MessageResult).
  virtual int show(const MessageBoxRequest& request) = 0;
};

// Shows a box through the service in force.
int showMessageBox(const MessageBoxRequest& request);

// The same for a box given by its parts.
int showWarning(WindowHandle owner, const std::string& text, const std::string& caption, MessageIcon icon,
                MessageButtons buttons = MessageButtons::Ok, int defaultButton = 0);

}  // namespace platform
