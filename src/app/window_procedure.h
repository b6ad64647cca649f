#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/handles.h"
#include "platform/window_messages.h"

// The one window procedure of both main windows (app/main_windows.h makes
// them with it).
int MainWindowProc(platform::WindowHandle window, platform::WindowMessage message,
                   const platform::MessageParams& params = {});

// The files named on the command line, taken as a drop on the fresh editor
// would be; they make the state undo goes back to, unsaved when they placed
// clips.
void openStartFiles(const std::vector<std::string>& files);

// The About box's dialog procedure.
platform::DialogOutcome AboutDialogProc(platform::DialogMessage message, uint32_t wParam);
