#pragma once
#include "platform/handles.h"
#include "platform/window_messages.h"

class Application;

// The editor's OSC menu: listening on or off, the port, this computer only or
// the local network. A command changes the choice in force at once and
// remembers only what it changed (what the command line chose for this run
// stays unremembered); false for any other command. The port is asked for in
// a dialog owned by owner.
bool runOscCommand(Application& app, platform::WindowHandle owner, int command);
// Fills in what the OSC menu shows: the choice in force and whether it
// listens, or why the last listen failed.
void describeOscMenu(const Application& app, platform::OscMenu& menu);
