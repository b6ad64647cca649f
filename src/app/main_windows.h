#pragma once
#include "platform/handles.h"
#include "platform/window_messages.h"

// The program's main windows: the editor window and the full-screen window of
// a performance, made, destroyed and switched between. The window procedure
// calls in here; the only call back out is the WM_DESTROY that destroyWindow
// sends to the procedure the windows were made with.

// The procedure both window classes are registered with; given once by the
// program before the first window is made.
void useMainWindowProc(platform::WindowProcedure procedure);

// Window classes and windows: each returns 1 on success.
void registerEditorClass(platform::InstanceHandle instance);
void registerFullScreenClass(platform::InstanceHandle instance);
int createEditorWindow(platform::InstanceHandle instance, int showCommand);
int createFullScreenWindow(platform::InstanceHandle instance);
// Runs the window's WM_DESTROY, then takes it away; g_mainWindow is cleared
// when it named that window.
void destroyWindow(platform::WindowHandle window);

// The switches between the editor and a performance. Each sets
// g_switchingWindows while it runs, so that destroying the old window does not
// end the program.
void enterFullScreenSequence();
void leaveFullScreenSequence();
