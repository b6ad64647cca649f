#pragma once
#include <string>

#include "platform/surface.h"

namespace platform {

// What the monitor shows beside the picture.
struct MonitorState {
  std::string text;   // UTF-8 lines separated by "\n"
  std::string title;  // the window's caption; changes seldom
};

// The performer's view of a performance playing on another display: the
// live picture at twice its size and the performance state. It never takes
// the keyboard from the full-screen window. Destroying it closes it.
class MonitorWindow {
 public:
  virtual ~MonitorWindow() = default;
  // The picture just presented and the state that goes with it; the window
  // repaints from the event loop, so this only copies.
  virtual void show(const Surface& picture, const MonitorState& state) = 0;
};

}  // namespace platform
