/*
 * Builds the OSC menu once and leaves its state to the caller. As the menu opens, ask fills an
 * OscMenu, from which the check marks, the port text and the status line are set. Choices are only
 * posted as commands, so a mark toggled by a click is set again from the caller's state at the
 * next opening.
 */
#include "backends/qt/osc_menu.h"

#include <utility>

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include "backends/qt/qt_translation.h"
#include "resources/commands.h"

namespace platform::qt {
namespace {

const Text MENU_TITLE = VELVAMIX_TEXT("OscMenu", "OSC(&O)");
const Text LISTEN = VELVAMIX_TEXT("OscMenu", "OSCを受け付ける(&L)");
const Text PORT = VELVAMIX_TEXT("OscMenu", "ポート: %1...(&P)");
const Text LOCAL = VELVAMIX_TEXT("OscMenu", "このコンピュータのみ (127.0.0.1)(&C)");
const Text NETWORK = VELVAMIX_TEXT("OscMenu", "ローカルネットワーク (すべてのインターフェース)(&N)");
const Text NETWORK_WARNING =
    VELVAMIX_TEXT("OscMenu", "ネットワーク上の誰でも演奏を操作できます。信頼できるネットワークでだけ選んでください。");
const Text OFF = VELVAMIX_TEXT("OscMenu", "OSCは受け付けていません");
const Text LISTENING_LOCAL = VELVAMIX_TEXT("OscMenu", "受付中 (ポート %1): このコンピュータからだけ演奏を操作できます");
const Text LISTENING_NETWORK = VELVAMIX_TEXT("OscMenu", "受付中 (ポート %1): ネットワーク上の誰でも演奏を操作できます");
const Text NOT_LISTENING = VELVAMIX_TEXT("OscMenu", "受け付けられません: %1");

// The greyed line: who can play the show now, or why nobody can.
QString statusText(const OscMenu& state) {
  // The order matters: a problem is told first, even while listening is chosen. Without one,
  // chosen but not yet listening reads as off, and only a real listener gets a text with its port
  // and reach.
  if (!state.problem.empty()) {
    const QString problem = QString::fromUtf8(state.problem.data(), static_cast<qsizetype>(state.problem.size()));
    return localizedString(NOT_LISTENING).arg(problem);
  }
  if (!state.on || !state.listening) return localizedString(OFF);
  return localizedString(state.network ? LISTENING_NETWORK : LISTENING_LOCAL).arg(state.port);
}

}  // namespace

void addOscMenu(QMenuBar& bar, QWidget& window, std::function<void(OscMenu&)> ask, std::function<void(int)> post) {
  QMenu* menu = bar.addMenu(localizedString(MENU_TITLE));
  menu->setToolTipsVisible(true);
  auto add = [&](const QString& text, int command, bool checkable) {
    QAction* action = menu->addAction(text);
    action->setCheckable(checkable);
    // triggered, unlike toggled, is not sent by setChecked, so refreshing the marks below posts no
    // command. With window as context the connection ends when the window is destroyed.
    QObject::connect(action, &QAction::triggered, &window, [post, command] { post(command); });
    return action;
  };
  QAction* listen = add(localizedString(LISTEN), CMD_OSC_LISTEN, true);
  // Has no text until the first opening, because the text carries the port number.
  QAction* port = add(QString(), CMD_OSC_PORT, false);
  menu->addSeparator();
  // The group is exclusive, so choosing one reach unchecks the other; listen stays outside it and
  // toggles alone.
  auto* reach = new QActionGroup(menu);
  QAction* local = add(localizedString(LOCAL), CMD_OSC_LOCAL, true);
  QAction* network = add(localizedString(NETWORK), CMD_OSC_NETWORK, true);
  network->setToolTip(localizedString(NETWORK_WARNING));
  reach->addAction(local);
  reach->addAction(network);
  menu->addSeparator();
  QAction* status = menu->addAction(QString());
  status->setEnabled(false);
  // What the procedure says as the menu opens: a listen that failed since
  // is shown at the next opening.
  QObject::connect(menu, &QMenu::aboutToShow, menu, [ask, listen, port, local, network, status] {
    OscMenu state;
    ask(state);
    listen->setChecked(state.on);
    port->setText(localizedString(PORT).arg(state.port));
    // Both marks come from the one flag, so exactly one of the two is checked after each refresh.
    local->setChecked(!state.network);
    network->setChecked(state.network);
    status->setText(statusText(state));
  });
}

}  // namespace platform::qt
