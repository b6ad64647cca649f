#pragma once
#include <functional>
#include <string>

#include "platform/handles.h"

namespace platform {

// What the stream dialog edits: where and how every performance goes out.
struct StreamDialogValues {
  std::string url;
  int width = 640;               // 320, 640 or 1280 (height = width * 3 / 4)
  bool performanceRate = false;  // false: 30 pictures a second
  int videoKbps = 2500;
  bool everyPerformance = false;
};

// Says why values cannot be taken, in the user's language; "" when they can.
using StreamDialogCheck = std::function<std::string(const StreamDialogValues&)>;

// The modal dialog of Output > Stream...: shows values, and on OK asks check;
// while it gives a reason, the dialog shows it and stays open.
class StreamDialogService {
 public:
  virtual ~StreamDialogService() = default;
  // True with values as the user left them when OK was taken.
  virtual bool edit(WindowHandle owner, StreamDialogValues& values, const StreamDialogCheck& check) = 0;
};

// Through the service in force; false (values untouched) without one.
bool editStreamValues(WindowHandle owner, StreamDialogValues& values, const StreamDialogCheck& check);

}  // namespace platform
