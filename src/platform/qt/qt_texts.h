#pragma once
#include <QString>

#include "platform/picture_fill.h"

// The texts of the Qt windows added beside the classic menu: the output menu
// and the monitor.
namespace platform::qt::texts {

inline QString outputMenu() { return QStringLiteral("Output(&D)"); }
inline QString followEditor() { return QStringLiteral("The editor's display"); }
// "2: DUMMY1 1280×720", with " (editor)" on the editor's own display.
inline QString screenItem(int number, const QString& name, int width, int height, bool editors) {
  QString text = QStringLiteral("%1: %2 %3×%4").arg(number).arg(name).arg(width).arg(height);
  if (editors) text += QStringLiteral(" (editor)");
  return text;
}
inline QString noScreens() { return QStringLiteral("No displays found"); }
inline QString fillItem(PictureFill fill) {
  switch (fill) {
    case PictureFill::FillHeight:
      return QStringLiteral("Fill the height (4:3)");
    case PictureFill::FillScreen:
      return QStringLiteral("Fill the screen (stretched)");
    case PictureFill::WholePixels:
      break;
  }
  return QStringLiteral("Whole pixels");
}

}  // namespace platform::qt::texts
