/*
 * Defines the process-wide state; destroying g_app here needs the complete Application type.
 */
#include "app/globals.h"

#include "app/application.h"

platform::InstanceHandle g_instance = nullptr;
platform::WindowHandle g_mainWindow = nullptr;
std::unique_ptr<Application> g_app;
std::string g_className;
std::string g_windowTitle;
std::string g_currentFileName;
int g_showCommand = 0;
int g_switchingWindows = 0;
