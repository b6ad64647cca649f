/*
 * Maps desktop points and display numbers to indexes into the screen list.
 */
#include "video/output_choice.h"

int screenAt(const std::vector<platform::ScreenInfo>& screens, int x, int y) {
  for (size_t i = 0; i < screens.size(); ++i) {
    const platform::Rect& b = screens[i].bounds;
    // Right and bottom are exclusive: with screens spanning 0-1920 and 1920-3840, x = 1920 falls
    // in the second only.
    if (x >= b.left && x < b.right && y >= b.top && y < b.bottom) return static_cast<int>(i);
  }
  return -1;
}

int chooseOutputScreen(const std::vector<platform::ScreenInfo>& screens, int wanted, int editorScreen) {
  const int count = static_cast<int>(screens.size());
  if (wanted >= 1 && wanted <= count) return wanted - 1;
  if (editorScreen >= 0 && editorScreen < count) return editorScreen;
  return count > 0 ? 0 : -1;
}
