#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/window.h"

namespace platform::memory {

// A main window for tests: it records what the core asks of it. paintNow
// hands the rectangles invalidated since the last paint (possibly none) to
// onPaint when set, then forgets them, so a test can paint into a canvas
// clipped to them.
class RecordingWindow : public Window {
 public:
  void setTitle(const std::string& title) override;
  std::string title() const override { return title_; }
  void invalidate(const Rect& rect) override;
  void paintNow() override;
  void postCommand(int commandId) override { commands.push_back(commandId); }
  void setCursor(CursorShape shape) override { cursors.push_back(shape); }
  void acceptDrops(bool accept) override { acceptingDrops = accept; }

  void clearRecords();

  std::function<void(const std::vector<Rect>& invalid)> onPaint;

  std::vector<Rect> invalidated;  // every invalidate, in order
  int paintCount = 0;
  std::vector<std::string> titles;  // every setTitle, in order
  std::vector<int> commands;
  std::vector<CursorShape> cursors;
  bool acceptingDrops = false;

 private:
  std::string title_;
  std::vector<Rect> pending_;
};

}  // namespace platform::memory
