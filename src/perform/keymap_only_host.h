#pragma once
#include <string>

#include "perform/editor_host.h"

// The file commands' view of a program without an editor (a render, the
// tool): one keymap, and no window, title, file name or panel to repaint.
class KeymapOnlyHost : public EditorHost {
 public:
  explicit KeymapOnlyHost(Keymap& keymap) : keymap_(keymap) {}
  Keymap* keymap() override { return &keymap_; }
  platform::WindowHandle window() override { return nullptr; }
  std::string windowTitle() override { return std::string(); }
  std::string currentFileName() override { return std::string(); }
  void setCurrentFileName(const std::string&) override {}
  void repaintAll() override {}

 private:
  Keymap& keymap_;
};
