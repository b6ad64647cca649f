#pragma once

// The switches between the editor and a performance. Each sets
// g_switchingWindows while it runs, so that destroying the old window does not
// end the program.
void enterFullScreenSequence();
void leaveFullScreenSequence();
