#pragma once
#include <QString>

#include "backends/qt/qt_translation.h"
#include "platform/picture_fill.h"

// The texts of the Qt windows added beside the classic menu: the output menu
// and the monitor.
namespace platform::qt::texts {

inline QString outputMenu() { return localizedString(VELVAMIX_TEXT("OutputMenu", "出力(&D)")); }
inline QString streamItem() { return localizedString(VELVAMIX_TEXT("OutputMenu", "配信(&S)...")); }
inline QString followEditor() { return localizedString(VELVAMIX_TEXT("OutputMenu", "エディタのディスプレイ")); }
// "2: DUMMY1 1280×720", with " (editor)" on the editor's own display.
inline QString screenItem(int number, const QString& name, int width, int height, bool editors) {
  QString text = QStringLiteral("%1: %2 %3×%4").arg(number).arg(name).arg(width).arg(height);
  if (editors) text += localizedString(VELVAMIX_TEXT("OutputMenu", " (エディタ)"));
  return text;
}
inline QString noScreens() { return localizedString(VELVAMIX_TEXT("OutputMenu", "ディスプレイが見つかりません")); }
inline QString fillItem(PictureFill fill) {
  switch (fill) {
    case PictureFill::FillHeight:
      return localizedString(VELVAMIX_TEXT("OutputMenu", "高さに合わせる (4:3)"));
    case PictureFill::FillScreen:
      return localizedString(VELVAMIX_TEXT("OutputMenu", "画面全体に引き伸ばす"));
    case PictureFill::WholePixels:
      break;
  }
  return localizedString(VELVAMIX_TEXT("OutputMenu", "整数倍"));
}

}  // namespace platform::qt::texts
