/*
 * Fills the three beat menus from a BeatMenu state at the moment they open. In aboutToShow a fresh
 * state goes to ask, then a build function hands the menu to a Builder, which empties it and adds
 * items that post their command ids. Checks and greying come from that state alone, so nothing is
 * carried over between openings. The tempo menu also runs a timer while it is open, which rewrites
 * its tempo line in place instead of rebuilding the menu.
 */
#include "backends/qt/beat_menus.h"

#include <array>
#include <memory>
#include <utility>

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "backends/qt/qt_translation.h"
#include "resources/commands.h"

namespace platform::qt {
namespace {

// The letter after & is the mnemonic. Letters within one menu should differ, as O, T, M and U do
// for the four sources, so that a key picks its item directly.
const Text TEMPO_MENU = VELVAMIX_TEXT("BeatMenu", "テンポ(&T)");
const Text SOURCE_OFF = VELVAMIX_TEXT("BeatMenu", "オフ(&O)");
const Text SOURCE_TAP = VELVAMIX_TEXT("BeatMenu", "タップ (Tab)(&T)");
const Text SOURCE_MIDI = VELVAMIX_TEXT("BeatMenu", "MIDIクロック(&M)");
const Text SOURCE_AUDIO = VELVAMIX_TEXT("BeatMenu", "音楽(&U)");
const Text AUDIO_MENU = VELVAMIX_TEXT("BeatMenu", "音声入力(&A)");
const Text NO_INPUT = VELVAMIX_TEXT("BeatMenu", "なし(&N)");
const Text DEFAULT_INPUT = VELVAMIX_TEXT("BeatMenu", "既定の入力(&D)");
const Text SYNC_MENU = VELVAMIX_TEXT("BeatMenu", "同期(&S)");
const Text SYNC_STROBE = VELVAMIX_TEXT("BeatMenu", "ビートでストロボ(&S)");
const Text SYNC_LAYERS = VELVAMIX_TEXT("BeatMenu", "ビートでレイヤーを切り替える(&L)");
const Text SYNC_LOOPS = VELVAMIX_TEXT("BeatMenu", "ループをテンポに合わせる(&O)");
const Text DIVISION = VELVAMIX_TEXT("BeatMenu", "分割(&D)");

// How often the open tempo menu shows the tempo afresh.
constexpr int TEMPO_REFRESH_MS = 250;

// This table, DIVISIONS and the commands from CMD_SYNC_DIVISION_FIRST on share one index, so they
// must keep the same order. If the count grows without new entries here, the extra texts are null
// pointers and the extra divisions 0.
constexpr std::array<const char*, SYNC_DIVISION_COUNT> DIVISION_TEXTS = {"1/1", "1/2", "1/4", "1/8", "1/16"};
constexpr std::array<int, SYNC_DIVISION_COUNT> DIVISIONS = {1, 2, 4, 8, 16};

QString fromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The menu's items, made afresh at each opening.
class Builder {
 public:
  // Empties the menu before anything is added. clear() removes the actions but not the groups and
  // submenus, which are children of the menu and would pile up with each opening. Other children,
  // such as the tempo menu's timer, are left alone.
  Builder(QMenu& menu, QWidget& window, std::function<void(int)> post)
      : menu_(menu), window_(window), post_(std::move(post)) {
    for (QActionGroup* group : menu.findChildren<QActionGroup*>()) delete group;
    for (QMenu* submenu : menu.findChildren<QMenu*>()) submenu->deleteLater();
    menu.clear();
  }

  // The check mark is set before the connection is made, and setChecked() does not emit triggered
  // in any case, so building a menu posts no command.
  QAction* item(QMenu& into, QActionGroup* group, const QString& text, int command, bool checked,
                bool enabled = true) {
    QAction* action = into.addAction(text);
    action->setCheckable(true);
    action->setChecked(checked);
    action->setEnabled(enabled);
    if (group) group->addAction(action);
    // post is copied into the lambda because the Builder is a local of the build function and is
    // gone by the time an item is chosen. The window as context ends the connection when it is
    // destroyed.
    QObject::connect(action, &QAction::triggered, &window_, [post = post_, command] { post(command); });
    return action;
  }
  QAction* item(QActionGroup* group, const QString& text, int command, bool checked, bool enabled = true) {
    return item(menu_, group, text, command, checked, enabled);
  }
  // A line to read only: disabled and without a command.
  QAction* note(const std::string& text) {
    QAction* action = menu_.addAction(fromUtf8(text));
    action->setEnabled(false);
    return action;
  }
  // An action group is exclusive by default, so its items act as radio buttons. As a child of the
  // menu it is found and deleted by the next Builder.
  QActionGroup* group() { return new QActionGroup(&menu_); }
  QMenu& menu() { return menu_; }

 private:
  QMenu& menu_;
  QWidget& window_;
  std::function<void(int)> post_;
};

// "MIDIクロック(&M) (MIDIシステムがありません)" for a source that cannot run.
QString sourceText(const Text& text, const std::string& unavailable) {
  QString shown = localizedString(text);
  if (!unavailable.empty()) shown += QStringLiteral(" (%1)").arg(fromUtf8(unavailable));
  return shown;
}

// Returns the tempo line, which the open menu keeps up to date.
QAction* buildTempo(QMenu& menu, QWidget& window, const BeatMenu& state, const std::function<void(int)>& post) {
  Builder build(menu, window, post);
  QActionGroup* sources = build.group();
  build.item(sources, localizedString(SOURCE_OFF), CMD_TEMPO_OFF, state.source == 0);
  build.item(sources, localizedString(SOURCE_TAP), CMD_TEMPO_TAP, state.source == 1);
  // A source that cannot run is greyed unless it is the one chosen. With a reason in
  // midiUnavailable, source 0 greys this item, while source 2 leaves it enabled and checked, still
  // showing the reason.
  build.item(sources, sourceText(SOURCE_MIDI, state.midiUnavailable), CMD_TEMPO_MIDI, state.source == 2,
             state.midiUnavailable.empty() || state.source == 2);
  build.item(sources, sourceText(SOURCE_AUDIO, state.audioUnavailable), CMD_TEMPO_AUDIO, state.source == 3,
             state.audioUnavailable.empty() || state.source == 3);
  menu.addSeparator();
  // This action lives only until the menu is next rebuilt, so the caller must not hold it by a
  // plain pointer.
  QAction* tempo = build.note(state.tempo);
  if (!state.sourceProblem.empty()) build.note(state.sourceProblem);
  return tempo;
}

void buildAudioInputs(QMenu& menu, QWidget& window, const BeatMenu& state, const std::function<void(int)>& post) {
  Builder build(menu, window, post);
  QActionGroup* devices = build.group();
  // noAudioInput overrides the device name: when it is set, neither the default nor a named device
  // is checked. A chosen device that is not in the list leaves every item unchecked.
  build.item(devices, localizedString(NO_INPUT), CMD_AUDIO_NO_INPUT, state.noAudioInput);
  build.item(devices, localizedString(DEFAULT_INPUT), CMD_AUDIO_DEFAULT_INPUT,
             !state.noAudioInput && state.audioDevice.empty());
  menu.addSeparator();
  if (state.audioDevices.empty()) build.note("(" + state.noDevices + ")");
  // Devices beyond the command range get no item, as their ids would run past
  // CMD_AUDIO_INPUT_LAST.
  const int most = CMD_AUDIO_INPUT_LAST - CMD_AUDIO_INPUT_FIRST + 1;
  for (int i = 0; i < static_cast<int>(state.audioDevices.size()) && i < most; ++i) {
    const std::string& name = state.audioDevices[static_cast<size_t>(i)];
    // The command carries just the device's index in this list, not its name.
    build.item(devices, fromUtf8(name), CMD_AUDIO_INPUT_FIRST + i, !state.noAudioInput && name == state.audioDevice);
  }
}

void buildSync(QMenu& menu, QWidget& window, const BeatMenu& state, const std::function<void(int)>& post) {
  Builder build(menu, window, post);
  // No group here: the three settings are switched independently of each other.
  build.item(nullptr, localizedString(SYNC_STROBE), CMD_SYNC_STROBE, state.strobe);
  build.item(nullptr, localizedString(SYNC_LAYERS), CMD_SYNC_LAYERS, state.layers);
  build.item(nullptr, localizedString(SYNC_LOOPS), CMD_SYNC_LOOPS, state.loops);
  menu.addSeparator();
  QMenu* divisions = menu.addMenu(localizedString(DIVISION));
  // The group belongs to the submenu, and Builder's recursive search finds it there at the next
  // opening.
  auto* group = new QActionGroup(divisions);
  // For i = 2 the item reads "1/4", posts CMD_SYNC_DIVISION_FIRST + 2 and is checked when
  // state.division is 4.
  for (int i = 0; i < SYNC_DIVISION_COUNT; ++i)
    build.item(*divisions, group, QString::fromLatin1(DIVISION_TEXTS[static_cast<size_t>(i)]),
               CMD_SYNC_DIVISION_FIRST + i, state.division == DIVISIONS[static_cast<size_t>(i)]);
}

using Build = void (*)(QMenu&, QWidget&, const BeatMenu&, const std::function<void(int)>&);

// ask and post are captured by value, since the references passed in do not outlast this call.
QMenu* addMenu(QMenuBar& bar, QWidget& window, const Text& title, Build build,
               const std::function<void(BeatMenu&)>& ask, const std::function<void(int)>& post) {
  QMenu* menu = bar.addMenu(localizedString(title));
  // Filled only when opened: the capture devices are listed afresh each time.
  QObject::connect(menu, &QMenu::aboutToShow, &window, [menu, &window, build, ask, post] {
    BeatMenu state;
    ask(state);
    build(*menu, window, state, post);
  });
  return menu;
}

}  // namespace

void addBeatMenus(QMenuBar& bar, QWidget& window, std::function<void(BeatMenu&)> ask,
                  std::function<void(int)> post) {
  QMenu* tempo = bar.addMenu(localizedString(TEMPO_MENU));
  auto* refresh = new QTimer(tempo);
  refresh->setInterval(TEMPO_REFRESH_MS);
  // Shared by the two lambdas below. The QPointer turns null when a rebuild deletes the old
  // action, so the timer cannot write to a dead one.
  auto line = std::make_shared<QPointer<QAction>>();
  QObject::connect(tempo, &QMenu::aboutToShow, &window, [tempo, &window, ask, post, refresh, line] {
    BeatMenu state;
    ask(state);
    *line = buildTempo(*tempo, window, state, post);
    refresh->start();
  });
  // Without this the timer would go on asking for the tempo with the menu closed.
  QObject::connect(tempo, &QMenu::aboutToHide, refresh, &QTimer::stop);
  QObject::connect(refresh, &QTimer::timeout, tempo, [ask, line] {
    if (!*line) return;
    BeatMenu state;
    // Just the tempo text is read from this answer; the other items stay as they were at opening.
    state.tempoOnly = true;
    ask(state);
    (*line)->setText(fromUtf8(state.tempo));
  });
  addMenu(bar, window, AUDIO_MENU, buildAudioInputs, ask, post);
  addMenu(bar, window, SYNC_MENU, buildSync, ask, post);
}

}  // namespace platform::qt
