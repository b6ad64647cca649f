/*
 * Adds a menu to the editor's menu bar and rebuilds its entries each time it is about to open. The
 * rebuild passes the window's centre to ask and turns the answer into two exclusive groups,
 * screens and fills, followed by a stream entry. Choosing an item only posts its command number;
 * the tick marks are taken from the answer at the next opening.
 */
#include "backends/qt/stage_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include "backends/qt/qt_texts.h"
#include "resources/commands.h"

namespace platform::qt {
namespace {

void rebuild(QMenu& menu, QWidget& window, const std::function<void(StageMenu&)>& ask,
             const std::function<void(int)>& post) {
  // clear() deletes the menu's actions but not the groups, which are the menu's children and would
  // pile up with each opening.
  for (QActionGroup* group : menu.findChildren<QActionGroup*>()) delete group;
  menu.clear();
  StageMenu state;
  const QPoint centre = window.frameGeometry().center();
  state.editorX = centre.x();
  state.editorY = centre.y();
  ask(state);

  auto item = [&](QActionGroup* group, const QString& text, int command, bool checked) {
    QAction* action = menu.addAction(text);
    action->setCheckable(true);
    action->setChecked(checked);
    group->addAction(action);
    QObject::connect(action, &QAction::triggered, &window, [post, command] { post(command); });
  };

  auto* screens = new QActionGroup(&menu);
  const int count = static_cast<int>(state.screens.size());
  // chosen counts from 1. With two screens connected, 2 ticks the screen at index 1, while 0 or 3
  // ticks the follow-editor item.
  const bool chosenConnected = state.chosen >= 1 && state.chosen <= count;
  item(screens, texts::followEditor(), CMD_OUTPUT_EDITOR, !chosenConnected);
  for (int i = 0; i < count && i < OUTPUT_MENU_SCREENS; ++i) {
    const ScreenInfo& screen = state.screens[static_cast<size_t>(i)];
    item(screens,
         texts::screenItem(i + 1, QString::fromStdString(screen.name), screen.bounds.right - screen.bounds.left,
                           screen.bounds.bottom - screen.bounds.top, i == state.editorScreen),
         CMD_OUTPUT_FIRST + i, state.chosen == i + 1);
  }
  if (count == 0) menu.addAction(texts::noScreens())->setEnabled(false);
  menu.addSeparator();
  auto* fills = new QActionGroup(&menu);
  // f serves both as the enum value and as the command offset, so the fill commands must keep the
  // order of PictureFill.
  for (int f = 0; f < PICTURE_FILL_COUNT; ++f) {
    const auto fill = static_cast<PictureFill>(f);
    item(fills, texts::fillItem(fill), CMD_FILL_WHOLE_PIXELS + f, state.fill == fill);
  }
  menu.addSeparator();
  QObject::connect(menu.addAction(texts::streamItem()), &QAction::triggered, &window,
                   [post] { post(CMD_STREAM_DIALOG); });
}

}  // namespace

void addStageMenu(QMenuBar& bar, QWidget& window, std::function<void(StageMenu&)> ask,
                  std::function<void(int)> post) {
  QMenu* menu = bar.addMenu(texts::outputMenu());
  // Filled only when opened: listing the displays starts SDL's video.
  QObject::connect(menu, &QMenu::aboutToShow, &window, [menu, &window, ask = std::move(ask), post = std::move(post)] {
    rebuild(*menu, window, ask, post);
  });
}

}  // namespace platform::qt
