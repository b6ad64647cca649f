/*
 * Builds a menu whose entries only post command numbers, while what it displays is read from the
 * services and settings. Two aboutToShow handlers refresh it: one for the MIDI system's presence,
 * one that rebuilds the input list. Both refreshes also run once while building, so the menu is
 * right before its first opening.
 */
#include "backends/qt/midi_menu.h"

#include <string>
#include <utility>

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

#include "backends/qt/qt_translation.h"
#include "platform/midi_input.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "resources/commands.h"

namespace platform::qt {
namespace {

// The menu's texts, in one place.
const Text MENU_TITLE = VELVAMIX_TEXT("MidiMenu", "MIDI(&I)");
const Text LEARN = VELVAMIX_TEXT("MidiMenu", "MIDIラーン: キーをクリックしてノートを弾く(&L)");
const Text INPUTS = VELVAMIX_TEXT("MidiMenu", "入力(&P)");
const Text ALL_INPUTS = VELVAMIX_TEXT("MidiMenu", "すべてのMIDI入力(&A)");
const Text NO_PORTS = VELVAMIX_TEXT("MidiMenu", "(MIDI入力ポートが見つかりません)");
const Text NO_MIDI_SYSTEM = VELVAMIX_TEXT("MidiMenu", "MIDIシステムがありません");

// No ALSA sequencer and no JACK server (or no MIDI input at all): nothing to
// learn from or connect.
bool midiSystemPresent() {
  const MidiInput* input = platform::services().midi;
  return input && input->available();
}

void fillInputs(QMenu& menu, const std::function<void(int)>& post) {
  menu.clear();
  Settings* settings = platform::services().settings;
  // Without a settings service the choice reads as empty, which checks the entry for all inputs. A
  // chosen port that is not in the list leaves no entry checked.
  const std::string chosen = settings ? settings->value("midi/input") : std::string();
  auto* group = new QActionGroup(&menu);
  auto add = [&](const QString& text, int id, bool checked) {
    QAction* action = menu.addAction(text);
    action->setCheckable(true);
    action->setChecked(checked);
    group->addAction(action);
    // post and id are copied, since the action is triggered long after fillInputs has returned.
    QObject::connect(action, &QAction::triggered, &menu, [post, id] { post(id); });
  };
  add(localizedString(ALL_INPUTS), CMD_MIDI_ALL_INPUTS, chosen.empty());
  menu.addSeparator();
  MidiInput* input = platform::services().midi;
  const auto names = input ? input->portNames() : std::vector<std::string>{};
  if (names.empty()) menu.addAction(localizedString(NO_PORTS))->setEnabled(false);
  // A port's command is its position in portNames(), so the third port posts CMD_MIDI_INPUT_FIRST
  // + 2. Ports beyond the reserved range are not listed, as their numbers would run into other
  // commands.
  const int most = CMD_MIDI_INPUT_LAST - CMD_MIDI_INPUT_FIRST + 1;
  for (int i = 0; i < static_cast<int>(names.size()) && i < most; ++i)
    add(QString::fromStdString(names[i]), CMD_MIDI_INPUT_FIRST + i, names[i] == chosen);
}

}  // namespace

void addMidiMenu(QMenuBar& bar, std::function<void(int)> post) {
  QMenu* midi = bar.addMenu(localizedString(MENU_TITLE));
  midi->setToolTipsVisible(true);
  QAction* noSystem = midi->addAction(localizedString(NO_MIDI_SYSTEM));
  noSystem->setEnabled(false);
  QAction* learn = midi->addAction(localizedString(LEARN));
  QObject::connect(learn, &QAction::triggered, midi, [post] { post(CMD_MIDI_LEARN); });
  // Learning would wait for a note that cannot come: greyed, and says why.
  auto showSystem = [noSystem, learn] {
    // Asked again at each opening, so learning follows a MIDI system that comes or goes. The
    // captured actions belong to the menu, which is also the connection's context.
    const bool present = midiSystemPresent();
    noSystem->setVisible(!present);
    learn->setEnabled(present);
    learn->setToolTip(present ? QString() : localizedString(NO_MIDI_SYSTEM));
  };
  QObject::connect(midi, &QMenu::aboutToShow, midi, showSystem);
  showSystem();
  QMenu* inputs = midi->addMenu(localizedString(INPUTS));
  // The ports change while the program runs: listed afresh at each opening.
  QObject::connect(inputs, &QMenu::aboutToShow, inputs, [inputs, post] { fillInputs(*inputs, post); });
  // Filled now as well, so the submenu is not empty before its first aboutToShow.
  fillInputs(*inputs, post);
}

}  // namespace platform::qt
