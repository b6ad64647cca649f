#pragma once
class QMenuBar;

namespace platform::qt {

class EditorWindow;

// The output menu of the editor: the connected displays by name and size
// (the editor's own marked) and the picture's fills. It asks the window
// procedure what to show each time it opens (WM_INITSTAGEMENU), and a choice
// is posted as a command.
void addStageMenu(QMenuBar& bar, EditorWindow& window);

}  // namespace platform::qt
