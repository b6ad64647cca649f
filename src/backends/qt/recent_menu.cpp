#include "backends/qt/recent_menu.h"

#include <QAction>
#include <QByteArray>
#include <QFile>
#include <QMenu>

#include "backends/qt/qt_translation.h"
#include "platform/window_messages.h"
#include "resources/commands.h"

namespace platform::qt {
namespace {

// K, as R is the render's.
const Text MENU_TITLE = VELVAMIX_TEXT("RecentMenu", "最近使ったキーマップ(&K)");
const Text NONE = VELVAMIX_TEXT("RecentMenu", "(なし)");

// "&1 /home/me/show.kmp": the path as the file system names it.
QString itemText(int index, const std::string& path) {
  QString shown = QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
  shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
  return QStringLiteral("&%1 %2").arg(index + 1).arg(shown);
}

void fill(QMenu& menu, const std::function<void(RecentMenu&)>& ask, const std::function<void(int)>& post) {
  menu.clear();
  RecentMenu recent;
  ask(recent);
  if (recent.paths.empty()) menu.addAction(localizedString(NONE))->setEnabled(false);
  for (int i = 0; i < static_cast<int>(recent.paths.size()) && i < RECENT_KEYMAP_COUNT; ++i) {
    QAction* action = menu.addAction(itemText(i, recent.paths[static_cast<size_t>(i)]));
    QObject::connect(action, &QAction::triggered, &menu, [post, i] { post(CMD_RECENT_KEYMAP_FIRST + i); });
  }
}

}  // namespace

void addRecentMenu(QMenu& menu, std::function<void(RecentMenu&)> ask, std::function<void(int)> post) {
  QMenu* recent = menu.addMenu(localizedString(MENU_TITLE));
  // The list changes with every open and save: filled afresh at each opening.
  QObject::connect(recent, &QMenu::aboutToShow, recent, [recent, ask, post] { fill(*recent, ask, post); });
}

}  // namespace platform::qt
