#pragma once
#include <functional>
#include <memory>
#include <string>

#include "perform/editor_host.h"
#include "perform/keymap.h"
#include "perform/keymap_hooks.h"
#include "platform/handles.h"

// The editor host of a test of the editor's subsystems: it holds what the
// program keeps process-wide (the keymap, the window, the title and the
// current file's name), so the test sets and reads them directly. A full
// repaint goes to repaint when set (a panel), else to the keymap's hooks, as
// in the program.
class TestEditorHost : public EditorHost {
 public:
  Keymap* keymap() override { return map.get(); }
  platform::WindowHandle window() override { return mainWindow; }
  std::string windowTitle() override { return title; }
  std::string currentFileName() override { return fileName; }
  void setCurrentFileName(const std::string& name) override { fileName = name; }
  void repaintAll() override {
    if (repaint) {
      repaint();
    } else if (map && map->hooks) {
      map->hooks->requestRepaint(0, 0, 640, 260);
    }
  }

  std::unique_ptr<Keymap> map;
  platform::WindowHandle mainWindow = nullptr;
  std::string title;
  std::string fileName;
  std::function<void()> repaint;
};
