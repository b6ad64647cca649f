#pragma once
#include <vector>

#include "platform/display.h"

// The screen holding the desktop point (x, y), or -1.
int screenAt(const std::vector<platform::ScreenInfo>& screens, int x, int y);

// The screen a performance plays on: display number wanted (1 = the first
// screen) when it is connected, else the editor's screen, else the first.
// -1 only when no screen is known at all.
int chooseOutputScreen(const std::vector<platform::ScreenInfo>& screens, int wanted, int editorScreen);
