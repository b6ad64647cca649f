#pragma once
#include <QCursor>

#include "platform/window.h"

namespace platform::qt {

// The Qt cursor of a shape; Delete is cursor 137 (the arrow when missing).
QCursor cursorFor(CursorShape shape);

}  // namespace platform::qt
