#pragma once
#include <functional>

#include "platform/window_messages.h"

class QMenuBar;
class QWidget;

namespace platform::qt {

// The editor's menus of the beat: Tempo (the source, checked as chosen, the
// ones that cannot run greyed with the reason, and the current tempo, kept
// up to date while the menu is open), Audio input (the default input and the
// capture devices) and Sync (what plays on the beat, and the division). Each
// time one opens, ask fills in what to show (the editor window sends
// WM_INITBEATMENU); a choice goes to post as a command.
void addBeatMenus(QMenuBar& bar, QWidget& window, std::function<void(BeatMenu&)> ask,
                  std::function<void(int)> post);

}  // namespace platform::qt
