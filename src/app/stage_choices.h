#pragma once
#include "platform/window_messages.h"

class Stage;

// The performer's remembered choices of output display and fill: read at
// start-up, changed from the editor's output menu.
void loadStageChoices(Stage& stage);
// Runs an output-menu command; false for any other command.
bool runStageCommand(Stage& stage, int command);
// Fills in what the output menu shows.
void describeStageMenu(const Stage& stage, platform::StageMenu& menu);
