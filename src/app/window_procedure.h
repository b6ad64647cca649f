#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/handles.h"
#include "platform/window_messages.h"

// The one window procedure of both main windows.
int MainWindowProc(platform::WindowHandle window, WindowMessage message, const MessageParams& params = {});

// Window classes and windows: each returns 1 on success.
void registerEditorClass(platform::InstanceHandle instance);
void registerFullScreenClass(platform::InstanceHandle instance);
int createEditorWindow(platform::InstanceHandle instance, int showCommand);
int createFullScreenWindow(platform::InstanceHandle instance);
// Runs the window's WM_DESTROY, then takes it away; g_mainWindow is cleared
// when it named that window.
void destroyWindow(platform::WindowHandle window);

// The About box's dialog procedure.
DialogOutcome AboutDialogProc(DialogMessage message, uint32_t wParam);
