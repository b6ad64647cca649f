#pragma once
#include <QStringList>

#include "platform/command_line.h"

namespace platform::qt {

// Reads the program's arguments (arguments[0] its name) with
// QCommandLineParser. Needs a QCoreApplication, not a display.
CommandLine readCommandLine(const QStringList& arguments);

}  // namespace platform::qt
