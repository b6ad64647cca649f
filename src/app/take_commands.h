#pragma once
#include <memory>
#include <string>

#include "perform/editor_host.h"

struct Take;

// The editor's take commands: the AUTOPILOT box's list, stop, play, MODE, and
// File's render to a video. They work on g_app and its take archive.
void chooseTakeCommand();
void stopAutopilotCommand();
void playAutopilotCommand();
void toggleAutopilotModeCommand();
void renderTakeCommand();

// What the AUTOPILOT and MODE boxes show now.
AutopilotView currentAutopilotView();
