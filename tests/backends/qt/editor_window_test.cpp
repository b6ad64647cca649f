/*
 * Drives the Qt editor window, its menus, the key guide, the About box and the event loop with
 * synthetic events and checks what comes out. The window tests build an EditorWindow on
 * recordingProcedure, which logs each message in g_received and answers the window's questions
 * from globals that a test fills first; received() then picks messages out of the log. Commands
 * are posted, so a test triggers an entry, runs processEvents() and only then looks. The log and
 * the answers are shared by the tests, so they are reset before a window is built, and the log
 * again before a step that is counted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <QUrl>

#include "backends/qt/about_dialog.h"
#include "backends/qt/editor_window.h"
#include "backends/qt/key_guide_window.h"
#include "backends/qt/qt_event_loop.h"
#include "backends/qt/qt_translation.h"
#include "backends/qt/qt_window_system.h"
#include "support/memory_midi.h"
#include "support/memory_settings.h"
#include "platform/midi_input.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "platform/key_guide.h"
#include "resources/commands.h"
#include "resources/resources.h"
#include "platform/translation.h"

namespace {

using platform::qt::EditorWindow;

// What the window procedure was given, in order.
struct Received {
  platform::WindowMessage message;
  uint32_t wParam;
  uint32_t lParam;
  // A copy of the dropped paths. The message carries only a pointer to them, and the log is read
  // after the call is over.
  std::vector<std::string> files;
  // Whether the message came with a target to paint on, not whether anything was drawn.
  bool painted;
  // Tells whether lParam holds the place of a drop; without it the files came but the point means
  // nothing.
  bool dropHasPoint = false;
};
std::vector<Received> g_received;
// What WM_PAINT returns. MESSAGE_PAINT_PENDING tells the window that the paint is still owed.
int g_paintAnswer = platform::MESSAGE_HANDLED;

// What WM_INITSTAGEMENU, WM_INITBEATMENU, WM_INITOSCMENU and WM_STATUSTEXT answer.
platform::StageMenu g_stageMenu;
platform::BeatMenu g_beatMenu;
platform::OscMenu g_oscMenu;
std::string g_status;
std::string g_tooltip;  // what WM_TOOLTIP answers

// Answers a question through the pointer in its own parameters, passing over a null one, and logs
// the message either way. Questions can therefore be counted like commands, as the tooltip test
// does.
int recordingProcedure(platform::WindowHandle, platform::WindowMessage message, const platform::MessageParams& params) {
  if (message == platform::WM_INITSTAGEMENU && params.stageMenu) {
    // editorX and editorY belong to the question. Copying the whole struct over them would lose
    // what the caller put there, so they are carried across the assignment.
    const int x = params.stageMenu->editorX;
    const int y = params.stageMenu->editorY;
    *params.stageMenu = g_stageMenu;
    params.stageMenu->editorX = x;
    params.stageMenu->editorY = y;
  }
  if (message == platform::WM_INITBEATMENU && params.beatMenu) {
    // tempoOnly is likewise the caller's part: it says how much is being asked for, and the
    // prepared answer must not overwrite it.
    const bool tempoOnly = params.beatMenu->tempoOnly;
    *params.beatMenu = g_beatMenu;
    params.beatMenu->tempoOnly = tempoOnly;
  }
  if (message == platform::WM_INITOSCMENU && params.oscMenu) *params.oscMenu = g_oscMenu;
  if (message == platform::WM_STATUSTEXT && params.statusText) *params.statusText = g_status;
  if (message == platform::WM_TOOLTIP && params.tooltipText) *params.tooltipText = g_tooltip;
  Received r{message, params.wParam, params.lParam, {}, params.paintTarget != nullptr};
  if (params.droppedFiles) r.files = *params.droppedFiles;
  r.dropHasPoint = params.dropHasPoint;
  g_received.push_back(r);
  if (message == platform::WM_PAINT) return g_paintAnswer;
  return platform::MESSAGE_HANDLED;
}

// Gives copies in the order of arrival, so a result stays good after g_received is cleared for the
// next step. An empty result means the message never came.
std::vector<Received> received(platform::WindowMessage message) {
  std::vector<Received> out;
  for (const auto& r : g_received)
    if (r.message == message) out.push_back(r);
  return out;
}

// Handling one event can queue another, so a few passes are made. They do not wait for time to go
// by: tests that rest on a timer use QTest::qWait() instead.
void processEvents() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

class EditorWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_received.clear();
    // The answers are set before the window exists, since it can call the procedure while it is
    // being built and shown. g_stageMenu is not among them: the output menu test assigns it anew.
    g_paintAnswer = platform::MESSAGE_HANDLED;
    g_beatMenu = platform::BeatMenu{};
    g_oscMenu = platform::OscMenu{};
    g_status.clear();
    g_tooltip.clear();
    window = std::make_unique<EditorWindow>(recordingProcedure, EditorWindow::SHOW_NORMAL);
    processEvents();
    // What opening the window sent is dropped, so a test can count exactly the messages it causes
    // itself.
    g_received.clear();
  }
  std::unique_ptr<EditorWindow> window;
};

TEST_F(EditorWindowTest, TheWholePanelShowsUnderTheMenuAndTheSizeIsFixed) {
  EXPECT_EQ(window->panelArea().size(), QSize(615, 240));
  // The panel's top edge, mapped to the window, is the height of the menu bar: nothing lies
  // between the two.
  EXPECT_EQ(window->panelArea().mapTo(window.get(), QPoint(0, 0)).y(), window->menuBar()->height());
  // Equal minimum and maximum sizes are what makes a Qt window fixed, and so there is no maximize
  // button either.
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
}

// The translation of one language over the Japanese one in force, for as
// long as it lives.
class ScopedLanguage {
 public:
  explicit ScopedLanguage(platform::UiLanguage language)
      : translation_(language), installed_(platform::servicesWith({.translation = &translation_})) {}

 private:
  // Members are built in the order they are declared and destroyed in reverse. The translation has
  // to come first, because the services installed after it point to it until they are taken out
  // again.
  platform::qt::QtTranslation translation_;
  platform::ScopedServices installed_;
};

// The lists are matched to the menus by index, so their order is part of the check. The recent
// keymaps have a field of their own because that entry opens a submenu and posts no command.
struct MenuTexts {
  const char* name;
  platform::UiLanguage language;
  std::vector<QString> bar;   // File, Edit, Motion!, Output, MIDI, OSC, Tempo, Audio input, Sync, Help
  std::vector<QString> file;  // the items, separators and the recent keymaps left out
  QString recent;
  QString keyGuide;
  QString about;
};

// Has no window of its own: the test builds one in its body, after the parameter's language is in
// force, because the menus get their texts from that language.
class EditorMenuTest : public ::testing::TestWithParam<MenuTexts> {};

TEST_P(EditorMenuTest, HoldsItsTextsInOrderAndEachItemPostsItsCommand) {
  const MenuTexts& texts = GetParam();
  const ScopedLanguage language(texts.language);
  g_received.clear();
  g_paintAnswer = platform::MESSAGE_HANDLED;
  const auto window = std::make_unique<EditorWindow>(recordingProcedure, EditorWindow::SHOW_NORMAL);
  processEvents();

  struct Item {
    QString text;
    int command;  // 0: separator, SUBMENU: a submenu
  };
  // Marks an entry that must have a menu behind it. Its text is checked, but it is not triggered.
  constexpr int SUBMENU = -1;
  const QList<QAction*> actions = window->menuBar()->actions();
  // An ASSERT, because the loop below indexes both lists with one counter and would run past the
  // end of a shorter one.
  ASSERT_EQ(actions.size(), static_cast<qsizetype>(texts.bar.size()));
  for (qsizetype i = 0; i < actions.size(); ++i) EXPECT_EQ(actions[i]->text(), texts.bar[i]);
  // Motion! is a plain action on the bar with no menu to open; its command is checked at the end.
  EXPECT_EQ(actions[2]->menu(), nullptr);

  // texts.file leaves out the submenu and the separators, so its indexes fall behind the menu's:
  // file[2], Save, is entry 3, and file[3], the AVI files, is entry 5.
  const std::vector<Item> file = {{texts.file[0], CMD_NEW_KEYMAP}, {texts.file[1], CMD_OPEN_KEYMAP},
                                  {texts.recent, SUBMENU},          {texts.file[2], CMD_SAVE_KEYMAP},
                                  {"", 0},
                                  {texts.file[3], CMD_OPEN_AVI},    {"", 0},
                                  {texts.file[4], CMD_RENDER_TAKE}, {"", 0},
                                  {texts.file[5], CMD_EXIT}};
  const std::vector<Item> help = {{texts.keyGuide, CMD_KEY_GUIDE}, {texts.about, CMD_ABOUT}};
  // An ASSERT in here leaves only the lambda, so Help is still checked when File has failed.
  auto checkMenu = [](QMenu* menu, const std::vector<Item>& items) {
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> entries = menu->actions();
    ASSERT_EQ(entries.size(), static_cast<qsizetype>(items.size()));
    for (size_t i = 0; i < items.size(); ++i) {
      SCOPED_TRACE(items[i].text.toStdString());
      EXPECT_EQ(entries[i]->isSeparator(), items[i].command == 0);
      if (items[i].command == 0) continue;
      EXPECT_EQ(entries[i]->text(), items[i].text);
      EXPECT_EQ(entries[i]->menu() != nullptr, items[i].command == SUBMENU);
      if (items[i].command == SUBMENU) continue;
      // Cleared for each entry, so the one WM_COMMAND found below can only come from this trigger.
      g_received.clear();
      entries[i]->trigger();
      // Posted: nothing before the loop runs.
      EXPECT_TRUE(g_received.empty());
      processEvents();
      const auto commands = received(platform::WM_COMMAND);
      ASSERT_EQ(commands.size(), 1u);
      EXPECT_EQ(commands[0].wParam, static_cast<uint32_t>(items[i].command));
    }
  };
  checkMenu(actions[0]->menu(), file);
  checkMenu(actions.back()->menu(), help);
  // Each key after Alt opens one menu, and each key in File one item.
  auto expectDistinctMnemonics = [](const QList<QAction*>& entries) {
    // QKeySequence::mnemonic() makes Alt+F of both "&File" and "File(&F)". For a text without a
    // mnemonic, such as a separator's, it gives an empty sequence, which must be passed over or
    // two separators would count as a clash.
    QStringList keys;
    for (const QAction* entry : entries) {
      const QKeySequence key = QKeySequence::mnemonic(entry->text());
      if (key.isEmpty()) continue;
      EXPECT_FALSE(keys.contains(key.toString())) << entry->text().toStdString();
      keys << key.toString();
    }
  };
  expectDistinctMnemonics(actions);
  expectDistinctMnemonics(actions[0]->menu()->actions());
  g_received.clear();
  actions[2]->trigger();
  processEvents();
  ASSERT_EQ(received(platform::WM_COMMAND).size(), 1u);
  EXPECT_EQ(received(platform::WM_COMMAND)[0].wParam, static_cast<uint32_t>(CMD_MOTION));
}

// The last argument makes each case's name part of the test's name. googletest wants such names
// unique and made of letters, digits and underscores, so a new case needs a plain word too.
INSTANTIATE_TEST_SUITE_P(
    Languages, EditorMenuTest,
    ::testing::Values(MenuTexts{"Japanese",
                                platform::UiLanguage::Japanese,
                                {"File(&F)", "編集(&E)", "Motion!(&M)", "出力(&D)", "MIDI(&I)", "OSC(&O)", "テンポ(&T)", "音声入力(&A)",
                                 "同期(&S)", "Help(&H)"},
                                {"キーマップの新規作成(&N)", "キーマップを開く...(&O)", "キーマップの保存...(&S)",
                                 "AVIファイルを開く...(&A)", "テイクをビデオに書き出す...(&R)", "終了(&X)"},
                                "最近使ったキーマップ(&K)",
                                "キーガイド(&K)...",
                                "バージョン情報(&A) ..."},
                      MenuTexts{"English",
                                platform::UiLanguage::English,
                                {"&File", "&Edit", "&Motion!", "&Display", "M&IDI", "&OSC", "&Tempo", "&Audio input", "&Sync",
                                 "&Help"},
                                {"&New Keymap", "&Open Keymap...", "&Save Keymap...", "Open &AVI Files...",
                                 "&Render Take to Video...", "E&xit"},
                                "Recent &Keymaps",
                                "&Key Guide...",
                                "&About Velvamix..."}),
    [](const ::testing::TestParamInfo<MenuTexts>& info) { return std::string(info.param.name); });

TEST_F(EditorWindowTest, TheOutputMenuListsTheDisplaysAndFillsAsTheProcedureDescribesThem) {
  g_stageMenu = platform::StageMenu{};
  // The four numbers are left, top, right and bottom on one shared desktop. DUMMY1 runs from x
  // 1024 to 2304, which gives the 1280×720 in its entry.
  g_stageMenu.screens = {{"DUMMY0", {0, 0, 1024, 768}, 60}, {"DUMMY1", {1024, 0, 2304, 720}, 59}};
  g_stageMenu.editorScreen = 0;
  // chosen counts the displays from 1, while editorScreen counts from 0. So 2 checks DUMMY1, and
  // the 0 above marks DUMMY0 as the editor's.
  g_stageMenu.chosen = 2;
  g_stageMenu.fill = platform::PictureFill::FillHeight;
  QMenu* menu = window->menuBar()->actions()[3]->menu();
  ASSERT_NE(menu, nullptr);
  // The entries are made on this signal, from the procedure's answer. Emitting it fills the menu
  // without a popup.
  emit menu->aboutToShow();
  struct Entry {
    QString text;
    int command;  // 0: separator
    bool checked;
  };
  // A display's command is CMD_OUTPUT_FIRST plus its index from 0, while its text counts from 1:
  // the entry "2:" posts CMD_OUTPUT_FIRST + 1.
  const std::vector<Entry> expected = {{"エディタのディスプレイ", CMD_OUTPUT_EDITOR, false},
                                       {"1: DUMMY0 1024×768 (エディタ)", CMD_OUTPUT_FIRST, false},
                                       {"2: DUMMY1 1280×720", CMD_OUTPUT_FIRST + 1, true},
                                       {"", 0, false},
                                       {"整数倍", CMD_FILL_WHOLE_PIXELS, false},
                                       {"高さに合わせる (4:3)", CMD_FILL_HEIGHT, true},
                                       {"画面全体に引き伸ばす", CMD_FILL_SCREEN, false},
                                       {"", 0, false},
                                       {"配信(&S)...", CMD_STREAM_DIALOG, false}};
  QList<QAction*> entries = menu->actions();
  ASSERT_EQ(entries.size(), static_cast<qsizetype>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].text.toStdString());
    EXPECT_EQ(entries[i]->isSeparator(), expected[i].command == 0);
    if (expected[i].command == 0) continue;
    EXPECT_EQ(entries[i]->text(), expected[i].text);
    EXPECT_EQ(entries[i]->isChecked(), expected[i].checked);
  }
  // Triggered in a second loop, after the checks have been read: triggering a checkable action
  // also toggles it, which would spoil the states still to be compared.
  for (size_t i = 0; i < expected.size(); ++i) {
    if (expected[i].command == 0) continue;
    g_received.clear();
    entries[i]->trigger();
    processEvents();
    const auto commands = received(platform::WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, static_cast<uint32_t>(expected[i].command));
  }

  // Asked afresh at every opening: a display gone, a remembered choice that
  // is not connected shows as the editor's display.
  g_stageMenu.screens.pop_back();
  // chosen is still 2 with one display left, so it points at nothing connected. The editor's entry
  // is checked in its place, and the menu shrinks from nine entries to eight.
  emit menu->aboutToShow();
  // Taken again, because the opening has changed the menu and the earlier list still describes the
  // old entries.
  entries = menu->actions();
  ASSERT_EQ(entries.size(), static_cast<qsizetype>(expected.size() - 1));
  EXPECT_TRUE(entries[0]->isChecked());
  EXPECT_FALSE(entries[1]->isChecked());
}

// A menu's entries as shown: text ("" for a separator), checked, enabled.
struct Shown {
  QString text;
  bool checked;
  bool enabled;
  // Lets EXPECT_EQ compare whole vectors, so a menu is checked in one go with its order and its
  // length.
  bool operator==(const Shown&) const = default;
};

// Emits the signal of a real opening, so the window asks the procedure and the entries reflect the
// globals as they are now. A separator comes out as "", unchecked and enabled, which is how the
// expected lists write it.
std::vector<Shown> shownEntries(QMenu& menu) {
  emit menu.aboutToShow();
  std::vector<Shown> shown;
  for (QAction* action : menu.actions())
    shown.push_back({action->isSeparator() ? QString() : action->text(), action->isChecked(), action->isEnabled()});
  return shown;
}

// googletest finds this by its name and prints a failed comparison as readable entries instead of
// raw bytes.
void PrintTo(const Shown& shown, std::ostream* out) {
  *out << shown.text.toStdString() << (shown.checked ? " [x]" : "") << (shown.enabled ? "" : " (grey)");
}

// The command an entry posts.
int postedBy(QAction* action) {
  g_received.clear();
  action->trigger();
  processEvents();
  const auto commands = received(platform::WM_COMMAND);
  // No command and several commands both give -1, so either one fails the comparison with the
  // expected id.
  return commands.size() == 1 ? static_cast<int>(commands[0].wParam) : -1;
}

// Looks a title up by its full text, mnemonic included, so it depends on the language the window
// was built in. It returns null for an unknown title and also for an item without a menu, hence
// the check after each call.
QMenu* barMenu(EditorWindow& window, const QString& title) {
  for (QAction* action : window.menuBar()->actions())
    if (action->text() == title) return action->menu();
  return nullptr;
}

TEST_F(EditorWindowTest, TheTempoMenuShowsTheSourcesAndKeepsTheTempoUpToDate) {
  // source counts the entries from Off at 0, so 1 checks Tap. The reason in midiUnavailable greys
  // the MIDI clock and is added to its text in brackets.
  g_beatMenu.source = 1;
  g_beatMenu.midiUnavailable = "MIDIシステムがありません";
  g_beatMenu.tempo = "テンポ: 120.0 BPM";
  QMenu* menu = barMenu(*window, "テンポ(&T)");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(shownEntries(*menu), (std::vector<Shown>{{"オフ(&O)", false, true},
                                                     {"タップ (Tab)(&T)", true, true},
                                                     {"MIDIクロック(&M) (MIDIシステムがありません)", false, false},
                                                     {"音楽(&U)", false, true},
                                                     {"", false, true},
                                                     {"テンポ: 120.0 BPM", false, false}}));
  const QList<QAction*> entries = menu->actions();
  EXPECT_EQ(postedBy(entries[0]), CMD_TEMPO_OFF);
  EXPECT_EQ(postedBy(entries[3]), CMD_TEMPO_AUDIO);

  // A source that was chosen but cannot run stays checked, and says why.
  g_beatMenu.source = 2;
  g_beatMenu.sourceProblem = "MIDIシステムがありません";
  const std::vector<Shown> chosen = shownEntries(*menu);
  // midiUnavailable is still set, yet the MIDI clock entry is no longer grey, because it is now
  // the chosen source. sourceProblem adds a seventh line under the tempo.
  ASSERT_EQ(chosen.size(), 7u);
  EXPECT_EQ(chosen[2], (Shown{"MIDIクロック(&M) (MIDIシステムがありません)", true, true}));
  EXPECT_EQ(chosen[6], (Shown{"MIDIシステムがありません", false, false}));

  // While open, the tempo line is asked for alone, a few times a second.
  g_beatMenu.tempo = "テンポ: 140.0 BPM";
  g_received.clear();
  // Runs the event loop long enough for the open menu to ask for the tempo again. Nothing is
  // emitted here, so the new text can only come from the menu's own refresh.
  QTest::qWait(400);
  EXPECT_EQ(menu->actions()[5]->text(), "テンポ: 140.0 BPM");
  // shownEntries() opened the menu by signal alone, so its closing has to be signalled by hand as
  // well.
  emit menu->aboutToHide();
}

TEST_F(EditorWindowTest, TheAudioInputMenuListsTheDevicesAfreshAtEachOpening) {
  g_beatMenu.audioDevices = {"Line in", "USB mic"};
  g_beatMenu.audioDevice = "USB mic";
  QMenu* menu = barMenu(*window, "音声入力(&A)");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(shownEntries(*menu), (std::vector<Shown>{{"なし(&N)", false, true},
                                                     {"既定の入力(&D)", false, true},
                                                     {"", false, true},
                                                     {"Line in", false, true},
                                                     {"USB mic", true, true}}));
  EXPECT_EQ(postedBy(menu->actions()[0]), CMD_AUDIO_NO_INPUT);
  EXPECT_EQ(postedBy(menu->actions()[1]), CMD_AUDIO_DEFAULT_INPUT);
  // None, the default input and a separator come before the devices, so entry 4 is device 1.
  EXPECT_EQ(postedBy(menu->actions()[4]), CMD_AUDIO_INPUT_FIRST + 1);

  // An empty audioDevice stands for the default input, which is now checked. With no devices to
  // list, the reason takes their place as one grey line.
  g_beatMenu.audioDevices.clear();
  g_beatMenu.audioDevice.clear();
  g_beatMenu.noDevices = "録音デバイスがありません";
  EXPECT_EQ(shownEntries(*menu), (std::vector<Shown>{{"なし(&N)", false, true},
                                                     {"既定の入力(&D)", true, true},
                                                     {"", false, true},
                                                     {"(録音デバイスがありません)", false, false}}));
  // None checks itself alone, whatever device is remembered for the music.
  g_beatMenu.noAudioInput = true;
  g_beatMenu.audioDevices = {"Line in"};
  g_beatMenu.audioDevice = "Line in";
  EXPECT_EQ(shownEntries(*menu), (std::vector<Shown>{{"なし(&N)", true, true},
                                                     {"既定の入力(&D)", false, true},
                                                     {"", false, true},
                                                     {"Line in", false, true}}));
  g_beatMenu.noAudioInput = false;
}

TEST_F(EditorWindowTest, TheSyncMenuChecksTheOptionsAndTheDivision) {
  // Strobe and loops are switched on and layers left off, so an entry wired to the wrong option
  // would show.
  g_beatMenu.strobe = true;
  g_beatMenu.loops = true;
  // division is the lower number of the fraction: 8 checks 1/8, the fourth of the five entries.
  g_beatMenu.division = 8;
  QMenu* menu = barMenu(*window, "同期(&S)");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(shownEntries(*menu), (std::vector<Shown>{{"ビートでストロボ(&S)", true, true},
                                                     {"ビートでレイヤーを切り替える(&L)", false, true},
                                                     {"ループをテンポに合わせる(&O)", true, true},
                                                     {"", false, true},
                                                     {"分割(&D)", false, true}}));
  const QList<QAction*> entries = menu->actions();
  EXPECT_EQ(postedBy(entries[0]), CMD_SYNC_STROBE);
  EXPECT_EQ(postedBy(entries[1]), CMD_SYNC_LAYERS);
  EXPECT_EQ(postedBy(entries[2]), CMD_SYNC_LOOPS);
  QMenu* divisions = entries[4]->menu();
  ASSERT_NE(divisions, nullptr);
  std::vector<Shown> shown;
  // Enabled is written in as true, not read from the action; this list checks the texts and the
  // mark alone.
  for (QAction* action : divisions->actions()) shown.push_back({action->text(), action->isChecked(), true});
  EXPECT_EQ(shown, (std::vector<Shown>{
                       {"1/1", false, true}, {"1/2", false, true}, {"1/4", false, true}, {"1/8", true, true},
                       {"1/16", false, true}}));
  // The commands follow the order of the entries, not the value of the division: 1/8 posts
  // CMD_SYNC_DIVISION_FIRST + 3.
  for (int i = 0; i < SYNC_DIVISION_COUNT; ++i)
    EXPECT_EQ(postedBy(divisions->actions()[i]), CMD_SYNC_DIVISION_FIRST + i);
}

struct OscMenuCase {
  const char* name;
  platform::OscMenu state;
  // The local and network entries exclude each other, so this one value gives what is expected of
  // both.
  bool localChecked;
  QString status;  // the greyed last line
};

void PrintTo(const OscMenuCase& c, std::ostream* out) { *out << c.name; }

// Takes the window and the reset globals from EditorWindowTest and adds the parameter through
// WithParamInterface, since that fixture has none. SetUp() builds the window before the test sets
// g_oscMenu, which works because the menu asks at its opening.
class OscMenuTest : public EditorWindowTest, public ::testing::WithParamInterface<OscMenuCase> {};

TEST_P(OscMenuTest, ShowsTheChoiceAndWhoCanPlayAndEachItemPostsItsCommand) {
  g_oscMenu = GetParam().state;
  QMenu* menu = barMenu(*window, "OSC(&O)");
  ASSERT_NE(menu, nullptr);
  // The port line is built from the case's own number, so 7770 and 9000 each have to reach the
  // text.
  const QString port = QStringLiteral("ポート: %1...(&P)").arg(GetParam().state.port);
  EXPECT_EQ(shownEntries(*menu), (std::vector<Shown>{{"OSCを受け付ける(&L)", GetParam().state.on, true},
                                                     {port, false, true},
                                                     {"", false, true},
                                                     {"このコンピュータのみ (127.0.0.1)(&C)", GetParam().localChecked, true},
                                                     {"ローカルネットワーク (すべてのインターフェース)(&N)",
                                                      !GetParam().localChecked, true},
                                                     {"", false, true},
                                                     {GetParam().status, false, false}}));
  const QList<QAction*> entries = menu->actions();
  // Matches only the words for "anyone", so the rest of the tooltip can be reworded without
  // breaking the test.
  EXPECT_TRUE(entries[4]->toolTip().contains("誰でも"));
  EXPECT_EQ(postedBy(entries[0]), CMD_OSC_LISTEN);
  EXPECT_EQ(postedBy(entries[1]), CMD_OSC_PORT);
  EXPECT_EQ(postedBy(entries[3]), CMD_OSC_LOCAL);
  EXPECT_EQ(postedBy(entries[4]), CMD_OSC_NETWORK);
}

// The first entry's mark follows on, the user's choice, while the last line follows what came of
// it. It gives the problem if there is one, the port and who can play if the server listens, and
// otherwise says that nothing is accepted, even with on set.
INSTANTIATE_TEST_SUITE_P(
    States, OscMenuTest,
    ::testing::Values(
        OscMenuCase{"off", {.port = 7770, .problem = ""}, true, "OSCは受け付けていません"},
        OscMenuCase{"local", {.on = true, .listening = true, .port = 7770, .problem = ""}, true,
                    "受付中 (ポート 7770): このコンピュータからだけ演奏を操作できます"},
        OscMenuCase{"network", {.on = true, .listening = true, .port = 9000, .network = true, .problem = ""}, false,
                    "受付中 (ポート 9000): ネットワーク上の誰でも演奏を操作できます"},
        OscMenuCase{"portInUse", {.on = true, .port = 7770, .problem = "OSC: port 7770 is in use"}, true,
                    "受け付けられません: OSC: port 7770 is in use"},
        // Chosen, but no server listens (none installed).
        OscMenuCase{"notListening", {.on = true, .port = 7770, .network = true, .problem = ""}, false, "OSCは受け付けていません"}),
    [](const ::testing::TestParamInfo<OscMenuCase>& info) { return std::string(info.param.name); });

// The entries the MIDI menu shows as it opens (hidden ones left out), with
// each one's tooltip.
std::vector<std::pair<Shown, QString>> shownMidiEntries(QMenu& menu) {
  emit menu.aboutToShow();
  std::vector<std::pair<Shown, QString>> shown;
  for (QAction* action : menu.actions()) {
    // The line about a missing system stays in the menu and is merely hidden when it does not
    // apply, so what is shown and what actions() holds can differ in length.
    if (!action->isVisible()) continue;
    shown.push_back({{action->text(), action->isChecked(), action->isEnabled()}, action->toolTip()});
  }
  return shown;
}

// When installed is false no input is given to the services at all, and hasSystem then has no
// effect. The texts are those of the case's language.
struct MidiSystemCase {
  const char* name;
  bool installed;  // a MIDI input is in the services at all
  bool hasSystem;  // it found an ALSA sequencer or a JACK server
  platform::UiLanguage language;
  QString title;
  QString noSystem;
  QString learn;
};

void PrintTo(const MidiSystemCase& c, std::ostream* out) { *out << c.name; }

class MidiMenuTest : public ::testing::TestWithParam<MidiSystemCase> {};

TEST_P(MidiMenuTest, SaysAtEachOpeningWhetherThereIsAMidiSystemAndGreysLearnWithoutOne) {
  const MidiSystemCase& c = GetParam();
  const ScopedLanguage language(c.language);
  platform::memory::MemoryMidiInput midi;
  midi.hasSystem = c.hasSystem;
  // Goes on top of the language installed above, which has to stay in force: the English case
  // still expects English texts. The input is declared earlier, so it outlives the services that
  // point to it.
  const platform::ScopedServices installed(platform::servicesWith({.midi = c.installed ? &midi : nullptr}));
  g_received.clear();
  // Built after the services and declared after them, so it is also destroyed before they are
  // taken out.
  const auto window = std::make_unique<EditorWindow>(recordingProcedure, EditorWindow::SHOW_NORMAL);
  processEvents();
  QMenu* menu = barMenu(*window, c.title);
  ASSERT_NE(menu, nullptr);

  const auto shown = shownMidiEntries(*menu);
  const bool present = c.installed && c.hasSystem;
  // Without a system one more line, the reason, leads the menu, and Learn moves from shown[0] to
  // shown[1].
  ASSERT_EQ(shown.size(), present ? 2u : 3u);
  const auto& learn = shown[present ? 0 : 1];
  EXPECT_EQ(learn.first, (Shown{c.learn, false, present}));
  // The greyed entry repeats the reason in its tooltip; an enabled one must not mention it.
  EXPECT_EQ(learn.second.contains(c.noSystem), !present) << learn.second.toStdString();
  if (present) {
    // Learn is shown[0] here but actions()[1], because the hidden line still holds the first
    // place.
    EXPECT_EQ(postedBy(menu->actions()[1]), CMD_MIDI_LEARN);
    return;
  }
  EXPECT_EQ(shown[0].first, (Shown{c.noSystem, false, false}));

  // A system found since the last opening shows at the next.
  if (!c.installed) return;
  // Nothing tells the window of the change, so it can only learn of it by asking again as the menu
  // opens.
  midi.hasSystem = true;
  const auto found = shownMidiEntries(*menu);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].first, (Shown{c.learn, false, true}));
}

const QString LEARN_JA = "MIDIラーン: キーをクリックしてノートを弾く(&L)";

INSTANTIATE_TEST_SUITE_P(
    Systems, MidiMenuTest,
    ::testing::Values(
        MidiSystemCase{"Present", true, true, platform::UiLanguage::Japanese, "MIDI(&I)", "MIDIシステムがありません",
                       LEARN_JA},
        MidiSystemCase{"NoneFound", true, false, platform::UiLanguage::Japanese, "MIDI(&I)",
                       "MIDIシステムがありません", LEARN_JA},
        MidiSystemCase{"NoMidiInput", false, false, platform::UiLanguage::Japanese, "MIDI(&I)",
                       "MIDIシステムがありません", LEARN_JA},
        MidiSystemCase{"NoneFoundInEnglish", true, false, platform::UiLanguage::English, "M&IDI", "No MIDI system",
                       "MIDI &Learn: Click a Key, Play a Note"}),
    [](const ::testing::TestParamInfo<MidiSystemCase>& info) { return std::string(info.param.name); });

TEST_F(EditorWindowTest, TheTitleShowsTheStatusAfterTheCaption) {
  window->setTitle("VelvamixFree ver.0.92 - show.kmp");
  g_status = "128.0 BPM";
  // The status is not pushed to the window, which asks for it with WM_STATUSTEXT from time to
  // time. The wait has to cover at least one such question.
  QTest::qWait(400);
  EXPECT_EQ(window->windowTitle(), QString("VelvamixFree ver.0.92 - show.kmp - 128.0 BPM"));
  // A caption set meanwhile keeps the status after it.
  window->setTitle("VelvamixFree ver.0.92 - show.kmp *");
  // No wait here: setTitle() itself must put the status it already knows after the new caption.
  EXPECT_EQ(window->windowTitle(), QString("VelvamixFree ver.0.92 - show.kmp * - 128.0 BPM"));
  g_status.clear();
  QTest::qWait(400);
  // An empty status takes the " - " before it away as well.
  EXPECT_EQ(window->windowTitle(), QString("VelvamixFree ver.0.92 - show.kmp *"));
}

TEST_F(EditorWindowTest, FunctionKeysArriveAsVirtualKeys) {
  for (int i = 0; i < 12; ++i) QTest::keyClick(window.get(), static_cast<Qt::Key>(Qt::Key_F1 + i));
  QTest::keyClick(window.get(), Qt::Key_A);
  const auto keys = received(platform::WM_KEYDOWN);
  // Thirteen clicks give twelve messages: the letter A is not passed on. Both sets of key codes
  // run in sequence from F1, so F12 is VK_F1 + 11.
  ASSERT_EQ(keys.size(), 12u);
  for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(keys[i].wParam, platform::VK_F1 + i);
}

TEST_F(EditorWindowTest, TheCloseBoxAsksTheProcedureInsteadOfClosing) {
  // The window refuses the close and sends WM_CLOSE, leaving the decision to the procedure. This
  // one only logs it, so the window stays open and no WM_DESTROY follows.
  window->close();
  EXPECT_TRUE(window->isVisible());
  processEvents();
  EXPECT_EQ(received(platform::WM_CLOSE).size(), 1u);
  EXPECT_TRUE(received(platform::WM_DESTROY).empty());
}

TEST_F(EditorWindowTest, MouseMessagesCarryClientCoordinatesAndSetTheCursorFirst) {
  QWidget& panel = window->panelArea();
  QTest::mouseMove(&panel, QPoint(100, 80));
  QTest::mousePress(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(101, 81));
  QTest::mouseRelease(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(102, 82));
  std::vector<platform::WindowMessage> kinds;
  // Paints can come at any moment and would break up the sequence, so they are left out.
  for (const auto& r : g_received)
    if (r.message != platform::WM_PAINT) kinds.push_back(r.message);
  // Only the last four messages are compared, counted from the end, as others may have come before
  // the mouse did anything.
  ASSERT_GE(kinds.size(), 4u);
  EXPECT_EQ(kinds[kinds.size() - 4], platform::WM_SETCURSOR);
  EXPECT_EQ(kinds[kinds.size() - 3], platform::WM_MOUSEMOVE);
  EXPECT_EQ(kinds[kinds.size() - 2], platform::WM_LBUTTONDOWN);
  EXPECT_EQ(kinds[kinds.size() - 1], platform::WM_LBUTTONUP);
  // lParam packs x and y in the panel's own coordinates: the point comes through as 101, 81,
  // without the height of the menu bar.
  EXPECT_EQ(received(platform::WM_LBUTTONDOWN).back().lParam, platform::makeMouseParam(101, 81));
  EXPECT_EQ(received(platform::WM_LBUTTONUP).back().lParam, platform::makeMouseParam(102, 82));
}

TEST_F(EditorWindowTest, AReleaseOutsideTheClientAreaIsNotSeen) {
  QWidget& panel = window->panelArea();
  QTest::mousePress(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
  // The point lies outside the 615×240 panel. Qt still sends the release to the widget where the
  // press began, so the window has to drop it itself.
  QTest::mouseRelease(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(700, 300));
  EXPECT_EQ(received(platform::WM_LBUTTONDOWN).size(), 1u);
  EXPECT_TRUE(received(platform::WM_LBUTTONUP).empty());
}

TEST_F(EditorWindowTest, DropsArriveAsFullPathsOnlyWhileAccepted) {
  // The drop events keep only a pointer to this data, so it is declared outside the lambda that
  // makes them.
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile("/clips/a.avi"), QUrl::fromLocalFile("/keymaps/show.kmp")});
  auto drop = [&](QPoint at = QPoint(100, 100)) {
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    QDropEvent event(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &event);
    processEvents();
  };
  window->acceptDrops(true);
  // Named through QWidget because the window's own acceptDrops(bool) hides Qt's getter of the same
  // name.
  EXPECT_TRUE(window->QWidget::acceptDrops());
  drop();
  const auto drops = received(platform::WM_DROPFILES);
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].files, (std::vector<std::string>{"/clips/a.avi", "/keymaps/show.kmp"}));
  // The point comes in the panel's coordinates, below the menu bar.
  const QPoint onPanel = window->panelArea().mapFrom(window.get(), QPoint(100, 100));
  // Makes sure the two coordinate systems really differ at this point; otherwise the check of
  // lParam below would pass even without the mapping.
  EXPECT_LT(onPanel.y(), 100);
  EXPECT_TRUE(drops[0].dropHasPoint);
  EXPECT_EQ(drops[0].lParam, platform::makeMouseParam(onPanel.x(), onPanel.y()));
  // On the menu bar: no point.
  drop(QPoint(100, 1));
  // A y of 1 falls on the menu bar, outside the panel. The files still arrive, but without a
  // point.
  ASSERT_EQ(received(platform::WM_DROPFILES).size(), 2u);
  EXPECT_FALSE(received(platform::WM_DROPFILES)[1].dropHasPoint);
  window->acceptDrops(false);
  // Only the flag is checked, since Qt itself keeps drags away from a widget that does not accept
  // drops. An event sent by hand would not show that.
  EXPECT_FALSE(window->QWidget::acceptDrops());
}

TEST_F(EditorWindowTest, ARepaintRequestPaintsBeforeItReturns) {
  window->invalidate({44, 69, 391, 192});
  g_received.clear();
  // No processEvents() follows: the message must have reached the procedure, with a target to
  // paint on, by the time this returns.
  window->paintNow();
  const auto paints = received(platform::WM_PAINT);
  ASSERT_EQ(paints.size(), 1u);
  EXPECT_TRUE(paints[0].painted);
  // Nothing invalid: nothing to paint.
  g_received.clear();
  window->paintNow();
  EXPECT_TRUE(received(platform::WM_PAINT).empty());
}

TEST_F(EditorWindowTest, APaintThatCouldNotBeDoneComesAgain) {
  // With this answer the area stays owed, and the window has to ask for it again on its own.
  g_paintAnswer = platform::MESSAGE_PAINT_PENDING;
  window->invalidate({0, 0, 640, 260});
  window->paintNow();
  g_paintAnswer = platform::MESSAGE_HANDLED;
  // Cleared after the failed paint, and nothing is invalidated from here on, so a WM_PAINT found
  // below is the window's own second try.
  g_received.clear();
  QTest::qWait(200);
  EXPECT_GE(received(platform::WM_PAINT).size(), 1u);
}

TEST_F(EditorWindowTest, TitleAndCursorReachTheWindow) {
  window->setTitle("VelvamixFree ver.0.92 - show.kmp *");
  EXPECT_EQ(window->title(), "VelvamixFree ver.0.92 - show.kmp *");
  EXPECT_EQ(window->windowTitle(), QString("VelvamixFree ver.0.92 - show.kmp *"));
  // Wait is set as Qt's override cursor, which holds for the whole application. The next shape has
  // to take it off again, or it would cover the panel's own cursor.
  window->setCursor(platform::CursorShape::Wait);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  window->setCursor(platform::CursorShape::Delete);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // Delete has no standard shape in Qt, so it is a cursor made from a bitmap.
  EXPECT_EQ(window->panelArea().cursor().shape(), Qt::BitmapCursor);
  window->setCursor(platform::CursorShape::Arrow);
  EXPECT_EQ(window->panelArea().cursor().shape(), Qt::ArrowCursor);
}

// A tooltip asked for over the panel shows what the procedure answers for
// that point, and nothing when it answers "".
TEST_F(EditorWindowTest, PanelTooltipsShowWhatTheProcedureSaysForThePoint) {
  platform::qt::PanelArea& panel = window->panelArea();
  g_tooltip = "sunset.mp4\n12.4 s, 29.97 fps, 320×240";
  // The event carries the point twice: in the panel's coordinates, which go to the procedure in
  // lParam, and in the screen's, where a tip is placed.
  QHelpEvent over(QEvent::ToolTip, QPoint(60, 80), panel.mapToGlobal(QPoint(60, 80)));
  QApplication::sendEvent(&panel, &over);
  const auto asked = received(platform::WM_TOOLTIP);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].lParam, platform::makeMouseParam(60, 80));
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), QString::fromUtf8("sunset.mp4\n12.4 s, 29.97 fps, 320×240"));

  g_tooltip.clear();
  QHelpEvent empty(QEvent::ToolTip, QPoint(500, 200), panel.mapToGlobal(QPoint(500, 200)));
  QApplication::sendEvent(&panel, &empty);
  // Qt hides a tooltip after a short delay, not at once, so the test waits up to two seconds for
  // it.
  EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
}

// Motion! is an item of the menu bar itself, where Qt shows no tooltip on
// its own: it shows one, and hovering it gives the window its status text.
TEST_F(EditorWindowTest, MotionSaysWhatItStartsAndHowToLeave) {
  const ScopedLanguage english(platform::UiLanguage::English);
  // The fixture's window was built with the Japanese texts, so the English ones need a second
  // window.
  const auto englishWindow = std::make_unique<EditorWindow>(recordingProcedure, EditorWindow::SHOW_NORMAL);
  processEvents();
  QMenuBar* bar = englishWindow->menuBar();
  QAction* motion = nullptr;
  for (QAction* action : bar->actions())
    if (action->text() == QStringLiteral("&Motion!")) motion = action;
  ASSERT_NE(motion, nullptr);
  const QString expected =
      QStringLiteral("Starts the performance in full screen. Alt+F4 ends it and returns to the editor.");
  // actionGeometry() is in the bar's coordinates, which is what the events sent to the bar need
  // for their local point.
  const QPoint at = bar->actionGeometry(motion).center();
  QHelpEvent help(QEvent::ToolTip, at, bar->mapToGlobal(at));
  QApplication::sendEvent(bar, &help);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), expected);

  // A menu of the bar (File) has no tooltip of its own: none shows.
  const QPoint file = bar->actionGeometry(bar->actions()[0]).center();
  QHelpEvent overFile(QEvent::ToolTip, file, bar->mapToGlobal(file));
  QApplication::sendEvent(bar, &overFile);
  EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));

  QString status;
  // Sees the window's events before the window does and keeps the last status text. It returns
  // false, so the event still goes on to the window.
  struct StatusCatcher : QObject {
    QString* out;
    explicit StatusCatcher(QString* o) : out(o) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::StatusTip) *out = static_cast<QStatusTipEvent*>(event)->tip();
      return false;
    }
  } catcher(&status);
  englishWindow->installEventFilter(&catcher);
  // Hovering is a move with no button held. The menu bar answers it by sending the action's status
  // text on to its window, where the catcher sits.
  QMouseEvent hover(QEvent::MouseMove, QPointF(at), QPointF(bar->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                    Qt::NoModifier);
  QApplication::sendEvent(bar, &hover);
  processEvents();
  EXPECT_EQ(status, expected);
  englishWindow->removeEventFilter(&catcher);
}

// Two groups, one of two rows and one of a single row. The title is left to the caller so that a
// test can tell one show() from the next.
platform::KeyGuide sampleGuide(const std::string& title) {
  return {title,
          {{"Blend mode (while held)", {{"Enter", "Cross-fade", {0x1C}}, {"Alt", "Difference", {0x38, 0xB8}}}},
           {"Other keys", {{"Alt+F4", "End the performance", {0x38, 0x3E}}}}}};
}

// Searches the widgets of the whole application, hidden ones too, instead of asking the service: a
// second window that the service had lost sight of would turn up here.
std::vector<platform::qt::KeyGuideWindow*> keyGuideWindows() {
  std::vector<platform::qt::KeyGuideWindow*> found;
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* guide = qobject_cast<platform::qt::KeyGuideWindow*>(widget)) found.push_back(guide);
  return found;
}

// The key guide: a window of its own beside the editor that blocks nothing,
// one however often it is asked for, at the place it had when it closed.
TEST_F(EditorWindowTest, FunctionKeysPressedInTheKeyGuideChooseTheEditorsBankAndEscapeClosesIt) {
  platform::memory::MemorySettings settings;
  const platform::ScopedServices remembered(platform::servicesWith({.settings = &settings}));
  // The function turns a window handle into the widget that the guide belongs to. The guide goes
  // when that widget is destroyed.
  platform::qt::QtKeyGuide service([this](platform::WindowHandle) -> QWidget* { return window.get(); });
  service.show(window.get(), sampleGuide("Key Guide"));
  processEvents();
  platform::qt::KeyGuideWindow* guide = service.window();
  ASSERT_NE(guide, nullptr);
  g_received.clear();

  QTest::keyClick(guide, Qt::Key_F2);
  QTest::keyClick(guide, Qt::Key_A);
  const auto keys = received(platform::WM_KEYDOWN);
  // F2 pressed in the guide reaches the editor's procedure as if pressed there, while the letter A
  // does not.
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].wParam, platform::VK_F1 + 1);
  EXPECT_TRUE(guide->isVisible());

  QTest::keyClick(guide, Qt::Key_Escape);
  processEvents();
  EXPECT_FALSE(guide->isVisible());
}

TEST_F(EditorWindowTest, TheKeyGuideIsOneWindowThatRemembersWhereItWas) {
  platform::memory::MemorySettings settings;
  const platform::ScopedServices remembered(platform::servicesWith({.settings = &settings}));
  platform::qt::QtKeyGuide service([this](platform::WindowHandle) -> QWidget* { return window.get(); });

  service.show(window.get(), sampleGuide("Key Guide"));
  processEvents();
  ASSERT_EQ(keyGuideWindows().size(), 1u);
  platform::qt::KeyGuideWindow* guide = service.window();
  ASSERT_NE(guide, nullptr);
  EXPECT_TRUE(guide->isVisible());
  // A window of its own even though the editor owns it, and not a modal one, so the editor stays
  // usable beside it.
  EXPECT_TRUE(guide->isWindow());
  EXPECT_FALSE(guide->isModal());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(guide->windowTitle(), QString("Key Guide"));
  QTreeWidget& table = guide->table();
  ASSERT_EQ(table.topLevelItemCount(), 2);
  EXPECT_EQ(table.topLevelItem(0)->text(0), QString("Blend mode (while held)"));
  ASSERT_EQ(table.topLevelItem(0)->childCount(), 2);
  EXPECT_EQ(table.topLevelItem(0)->child(1)->text(0), QString("Alt"));
  EXPECT_EQ(table.topLevelItem(0)->child(1)->text(1), QString("Difference"));
  EXPECT_EQ(table.topLevelItem(1)->child(0)->text(0), QString("Alt+F4"));

  // Asked again: the same window, shown afresh.
  service.show(window.get(), sampleGuide("Key Guide again"));
  processEvents();
  EXPECT_EQ(keyGuideWindows().size(), 1u);
  EXPECT_EQ(service.window(), guide);
  EXPECT_EQ(guide->windowTitle(), QString("Key Guide again"));

  // Moved and closed: the place is kept, and the next guide opens there,
  // also one made anew for another editor window.
  guide->move(123, 87);
  // Read back instead of taken as 123, 87, since the window system need not put a window exactly
  // where it was asked to.
  const QPoint place = guide->pos();
  guide->close();
  EXPECT_FALSE(guide->isVisible());
  EXPECT_EQ(settings.values["keyGuide/x"], std::to_string(place.x()));
  EXPECT_EQ(settings.values["keyGuide/y"], std::to_string(place.y()));
  service.show(window.get(), sampleGuide("Key Guide"));
  // Closing only hid the guide, so the same pointer is still good and the same window comes back.
  EXPECT_TRUE(guide->isVisible());
  EXPECT_EQ(guide->pos(), place);

  // A place other than the one saved by the close above, so the checks below cannot pass on the
  // old values. The guide is still open here and must save its place as it is destroyed.
  guide->move(150, 97);
  const QPoint moved = guide->pos();
  window.reset();  // the editor goes (a performance starts), and its guide with it
  processEvents();
  EXPECT_TRUE(keyGuideWindows().empty());
  EXPECT_EQ(settings.values["keyGuide/x"], std::to_string(moved.x()));
  auto next = std::make_unique<EditorWindow>(recordingProcedure, EditorWindow::SHOW_NORMAL);
  // A new service for a new window knows nothing of the old guide, so the place can only come from
  // the settings.
  platform::qt::QtKeyGuide forNext([&next](platform::WindowHandle) -> QWidget* { return next.get(); });
  forNext.show(next.get(), sampleGuide("Key Guide"));
  processEvents();
  ASSERT_NE(forNext.window(), nullptr);
  EXPECT_EQ(forNext.window()->pos(), moved);
  next.reset();
}

// The About box: Enter and OK end it with IDOK, Escape with IDCANCEL.
TEST(AboutDialogTest, EnterOkAndEscapeCloseIt) {
  std::vector<int> asked;
  auto procedure = [&](int id) {
    asked.push_back(id);
    // The first value says whether the box ends, the second what exec() then returns.
    return platform::qt::AboutDialog::Outcome{id == platform::IDOK || id == platform::IDCANCEL, id};
  };
  struct Case {
    const char* name;
    std::function<void(platform::qt::AboutDialog&)> act;
    int result;
  };
  // The lambdas take the dialog as auto, which makes findChild a dependent name and calls for the
  // template keyword before it.
  const Case cases[] = {
      {"Enter", [](auto& d) { QTest::keyClick(&d, Qt::Key_Return); }, platform::IDOK},
      {"Escape", [](auto& d) { QTest::keyClick(&d, Qt::Key_Escape); }, platform::IDCANCEL},
      {"OK", [](auto& d) { d.template findChild<QPushButton*>("ok")->click(); }, platform::IDOK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    asked.clear();
    platform::qt::AboutDialog dialog(nullptr, procedure);
    EXPECT_EQ(dialog.windowTitle(), QString("Version Info."));
    EXPECT_EQ(dialog.findChild<QPushButton*>("ok")->text(), QString("OK"));
    // exec() does not return until the box is closed, so the action is queued beforehand and runs
    // inside the box's own loop.
    QTimer::singleShot(0, &dialog, [&] { c.act(dialog); });
    EXPECT_EQ(dialog.exec(), c.result);
    // The procedure must be asked exactly once: a key that also counted as a click on the button
    // would show up as a second entry.
    EXPECT_EQ(asked, std::vector<int>{c.result});
  }
}

TEST(AboutDialogTest, SpeaksEnglishOutsideAJapaneseLocale) {
  const ScopedLanguage english(platform::UiLanguage::English);
  // The box is only looked at and never run, so it needs no procedure.
  platform::qt::AboutDialog dialog(nullptr, {});
  EXPECT_EQ(dialog.windowTitle(), QString("About Velvamix"));
  EXPECT_EQ(dialog.findChild<QPushButton*>("ok")->text(), QString("OK"));
  EXPECT_EQ(dialog.findChild<QLabel*>("version")->text(), QString("Version ") + programVersion());
}

// The version shows in the box, inside it and clear of the specified
// controls.
TEST(AboutDialogTest, ShowsTheProgramsVersion) {
  platform::qt::AboutDialog dialog(nullptr, {});
  const QLabel* version = dialog.findChild<QLabel*>("version");
  ASSERT_NE(version, nullptr);
  // Compared as text, since EXPECT_EQ on two char pointers would compare addresses. The number is
  // written out here and in the label below, and both have to follow a new version.
  EXPECT_STREQ(programVersion(), "0.92");
  EXPECT_EQ(version->text(), QString("バージョン 0.92"));
  EXPECT_TRUE(dialog.rect().contains(version->geometry()));
  for (QWidget* other : dialog.findChildren<QWidget*>()) {
    if (other == version) continue;
    // Rectangles that merely touch do not intersect. The class name tells which control is in the
    // way.
    EXPECT_FALSE(other->geometry().intersects(version->geometry())) << other->metaObject()->className();
  }
}

// The loop's passes run only during a performance, and the exit code comes
// through.
TEST(QtEventLoopTest, PassesRunOnlyWhileAPerformanceIsOn) {
  platform::qt::QtEventLoop loop;
  int passes = 0;
  int idles = 0;
  loop.onPass = [&] { ++passes; };
  loop.onIdle = [&] {
    // The fifth idle call ends the performance and asks the loop to quit. Five passes for five
    // idle calls show that the two keep step and that no pass follows the end.
    if (++idles == 5) {
      loop.setPerformanceRunning(false);
      loop.postQuit(0);
    }
  };
  // Lets the loop run for 20 ms with no performance on. No pass may have been made by then, and
  // switching the performance on from inside the loop has to start them.
  QTimer::singleShot(20, [&] {
    EXPECT_EQ(passes, 0);
    loop.setPerformanceRunning(true);
  });
  EXPECT_EQ(loop.run(), 0);
  EXPECT_EQ(idles, 5);
  EXPECT_EQ(passes, 5);
  EXPECT_FALSE(loop.performanceRunning());
  // Qt would otherwise end the loop with the last window closed, and the editor's window goes when
  // a performance starts. postQuit() is what ends it here.
  EXPECT_FALSE(QApplication::quitOnLastWindowClosed());

  // The same loop has to run a second time, and a code other than 0 shows that the first result is
  // not simply returned again.
  QTimer::singleShot(0, [&] { loop.postQuit(3); });
  EXPECT_EQ(loop.run(), 3);
}

}  // namespace
