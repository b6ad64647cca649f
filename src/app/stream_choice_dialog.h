#pragma once
#include <string>

#include "platform/handles.h"
#include "platform/stream_dialog.h"

// Output > Stream...: the remembered stream choice edited in the stream
// dialog, and what keeps its OK from taking an address that cannot work.

// Why the dialog's values cannot be taken, in the user's language; "" when
// they can. No address is fine while no performance is streamed.
std::string streamDialogProblem(const platform::StreamDialogValues& values);

// Shows the remembered choice; what is taken with OK is remembered. False
// when cancelled (or there is no dialog).
bool editRememberedStreamChoice(platform::WindowHandle owner);
