#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/handles.h"

class Application;

// Process-wide state, one of each.
extern platform::InstanceHandle g_instance;
extern platform::WindowHandle g_mainWindow;  // the editor or the full-screen window
extern std::unique_ptr<Application> g_app;
extern std::string g_className;        // "velvamix free"
extern std::string g_windowTitle;      // "VelvamixFree ver.0.92"
extern std::string g_currentFileName;  // file-name part of the current keymap file
extern int g_showCommand;
extern int g_switchingWindows;
