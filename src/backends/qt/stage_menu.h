#pragma once
#include <functional>

#include "platform/window_messages.h"

class QMenuBar;
class QWidget;

namespace platform::qt {

// The output menu of the editor: the connected displays by name and size
// (the editor's own marked) and the picture's fills. Each time it opens, ask
// fills in what to show (the editor window sends WM_INITSTAGEMENU) for the
// window's centre; a choice goes to post as a command.
void addStageMenu(QMenuBar& bar, QWidget& window, std::function<void(StageMenu&)> ask,
                  std::function<void(int)> post);

}  // namespace platform::qt
