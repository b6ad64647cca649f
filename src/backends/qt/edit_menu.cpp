/*
 * Keeps one undo and one redo action for the life of the menu, because their shortcuts must exist
 * before it is first opened. Opening the menu updates their texts and enabled state, and closing
 * it enables both again. Every trigger, by click or by key, asks for the state once more and posts
 * only if the edit is still possible.
 */
#include "backends/qt/edit_menu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "backends/qt/qt_translation.h"
#include "platform/window_messages.h"
#include "resources/commands.h"

namespace platform::qt {
namespace {

// The menu's texts, in one place; %1 is the edit's name.
const Text MENU_TITLE = VELVAMIX_TEXT("EditMenu", "編集(&E)");
const Text UNDO = VELVAMIX_TEXT("EditMenu", "元に戻す(&U)");
const Text REDO = VELVAMIX_TEXT("EditMenu", "やり直し(&R)");
const Text UNDO_NAMED = VELVAMIX_TEXT("EditMenu", "%1を元に戻す(&U)");
const Text REDO_NAMED = VELVAMIX_TEXT("EditMenu", "%1をやり直す(&R)");

// Without an edit name the plain text is used, so no stray gap is left where %1 would stand.
QString itemText(const Text& plain, const Text& named, const std::string& edit) {
  if (edit.empty()) return localizedString(plain);
  QString name = QString::fromStdString(edit);
  // A single & in a menu text marks a mnemonic, so "A & B" becomes "A && B" and shows as written.
  // It is doubled before arg(), which leaves the text's own &U or &R working.
  name.replace(QLatin1Char('&'), QStringLiteral("&&"));
  return localizedString(named).arg(name);
}

}  // namespace

void addEditMenu(QMenuBar& bar, std::function<void(EditMenu&)> ask, std::function<void(int)> post) {
  QMenu* menu = bar.addMenu(localizedString(MENU_TITLE));
  QAction* undo = menu->addAction(localizedString(UNDO));
  undo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z)});
  QAction* redo = menu->addAction(localizedString(REDO));
  redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  // The keys reach the window wherever its focus is.
  undo->setShortcutContext(Qt::WindowShortcut);
  redo->setShortcutContext(Qt::WindowShortcut);

  // The lambdas copy ask and post, which are parameters of this function and end with it.
  QObject::connect(menu, &QMenu::aboutToShow, menu, [=] {
    EditMenu state;
    ask(state);
    undo->setEnabled(state.canUndo);
    undo->setText(itemText(UNDO, UNDO_NAMED, state.undoText));
    redo->setEnabled(state.canRedo);
    redo->setText(itemText(REDO, REDO_NAMED, state.redoText));
  });
  // Closed, both stay enabled so their shortcuts keep coming; each press
  // asks afresh whether there is anything to do.
  QObject::connect(menu, &QMenu::aboutToHide, menu, [=] {
    undo->setEnabled(true);
    redo->setEnabled(true);
  });
  // A shortcut does not pass through aboutToShow, so the enabled state says nothing about whether
  // there is an edit to undo.
  QObject::connect(undo, &QAction::triggered, menu, [=] {
    EditMenu state;
    ask(state);
    if (state.canUndo) post(CMD_UNDO);
  });
  QObject::connect(redo, &QAction::triggered, menu, [=] {
    EditMenu state;
    ask(state);
    if (state.canRedo) post(CMD_REDO);
  });
}

}  // namespace platform::qt
