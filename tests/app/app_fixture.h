/*
 * Runs the editor inside a GoogleTest fixture with its outside services replaced by in-memory
 * ones. SetUp presets the program's globals, and a test that needs the editor calls startEditor
 * itself. The send helpers then drive the window procedure directly, and TearDown clears the
 * globals for the next test.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_host.h"
#include "app/application.h"
#include "app/editor_hooks.h"
#include "app/globals.h"
#include "app/has_mmx.h"
#include "app/main_windows.h"
#include "app/window_procedure.h"
#include "backends/headless/memory_display.h"
#include "backends/headless/memory_keyboard.h"
#include "perform/keymap.h"
#include "platform/display.h"
#include "platform/keyboard_device.h"
#include "platform/services.h"
#include "platform/window_system.h"
#include "support/memory_window_system.h"
#include "support/scripted_dialogs.h"

// An editor started the way the program starts, on in-memory windows,
// display, keyboard and dialogs.
class AppFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Takes go to a folder of the test's own, never the user's.
    takesHome = (std::filesystem::temp_directory_path() / "velvamix-app-XXXXXX").string();
    // mkdtemp fills in the X characters inside takesHome itself, so the string names the real
    // folder from here on.
    ASSERT_NE(mkdtemp(takesHome.data()), nullptr);
    setenv("XDG_DATA_HOME", takesHome.c_str(), 1);
    dialogs.install();
    g_className = "velvamix free";
    g_windowTitle = "VelvamixFree ver.0.92";
    g_currentFileName.clear();
    g_showCommand = 1;
    g_switchingWindows = 0;
    useMainWindowProc(MainWindowProc);
  }

  void TearDown() override {
    // The application goes first, while the window pointer is still set and the services, which
    // are members, are still installed.
    g_app.reset();
    g_mainWindow = nullptr;
    g_instance = nullptr;
    g_switchingWindows = 0;
    g_currentFileName.clear();
    setProcessorTest(nullptr);
    unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(takesHome);
  }

  // The editor window, then the application, as the entry point makes them.
  void startEditor() {
    registerEditorClass(nullptr);
    // A failed ASSERT returns from startEditor only; the calling test goes on.
    ASSERT_EQ(createEditorWindow(nullptr, g_showCommand), 1);
    g_app = std::make_unique<Application>();
    g_app->initialize(appHost(), editorHooks());
    g_mainWindow->acceptDrops(true);
    // The log then holds only what the test itself causes.
    windows.log.clear();
  }

  platform::memory::MemoryWindow* mainWindow() const { return windows.find(g_mainWindow); }

  int send(platform::WindowMessage message, platform::MessageParams params = {}) {
    // The call bypasses any message queue, so the message is handled on return and its result
    // comes back.
    return MainWindowProc(g_mainWindow, message, params);
  }
  int command(int id) {
    platform::MessageParams params;
    params.wParam = static_cast<uint32_t>(id);
    return send(platform::WM_COMMAND, params);
  }
  int keyDown(uint32_t virtualKey) {
    platform::MessageParams params;
    params.wParam = virtualKey;
    return send(platform::WM_KEYDOWN, params);
  }

  platform::memory::MemoryWindowSystem windows;
  platform::memory::MemoryDisplayBackend display;
  platform::memory::MemoryInputBackend input;
  platform::memory::ScriptedDialogs dialogs;
  // Declared after the backends it points to, so it is destroyed before them.
  platform::ScopedServices installed{
      platform::servicesWith({.display = &display, .input = &input, .windows = &windows})};
  std::string takesHome;
};
