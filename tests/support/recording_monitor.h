#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/monitor_window.h"
#include "platform/window.h"

namespace platform::memory {

// A monitor window that keeps what it was last shown.
class RecordingMonitor : public MonitorWindow {
 public:
  explicit RecordingMonitor(const Rect& screen, std::function<void()> onGone = {})
      : screen(screen), onGone_(std::move(onGone)) {}
  ~RecordingMonitor() override {
    if (onGone_) onGone_();
  }

  void show(const Surface& picture, const MonitorState& state) override;

  Rect screen;
  int shows = 0;
  MonitorState lastState;
  int width = 0;
  int height = 0;
  std::vector<uint16_t> pixels;  // the last picture, row by row
  uint16_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }

 private:
  std::function<void()> onGone_;
};

}  // namespace platform::memory
