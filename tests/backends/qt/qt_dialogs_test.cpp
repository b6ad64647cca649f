// The Qt dialogs and message boxes, shown off screen and answered by a timer
// that inspects what is shown.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QSpinBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/app_host.h"
#include "backends/qt/qt_file_dialogs.h"
#include "backends/qt/qt_message_boxes.h"
#include "backends/qt/qt_question_box.h"
#include "backends/qt/qt_stream_dialog.h"
#include "backends/qt/qt_translation.h"
#include "files/file_commands.h"
#include "files/file_messages.h"
#include "platform/message_box.h"
#include "platform/question_box.h"
#include "platform/services.h"
#include "platform/translation.h"

namespace {

// Once a modal widget of type W is up, hands it to answer (on the event loop).
template <typename W>
void whenShown(std::function<void(W*)> answer) {
  // Both objects live on the heap because this function returns before the modal event loop
  // starts. From then on the timer's callback owns them and frees them on its last tick.
  auto* timer = new QTimer;
  auto* clock = new QElapsedTimer;
  clock->start();
  QObject::connect(timer, &QTimer::timeout, [timer, clock, answer] {
    // qobject_cast gives null when nothing is modal and also when the modal widget is of another
    // type, so a different box counts as "not up yet".
    W* widget = qobject_cast<W*>(QApplication::activeModalWidget());
    // Without a W the next tick looks again, for up to 5000 ms. After that the polling ends and
    // answer is not called.
    if (!widget && clock->elapsed() < 5000) return;
    // Stopped before answer runs: pressing a button or refusing a value can process events, and
    // another tick would read the deleted clock.
    timer->stop();
    // The timer is still emitting its own signal here, so it is deleted later, from the event
    // loop, and not on the spot.
    timer->deleteLater();
    delete clock;
    if (widget) answer(widget);
  });
  // Callers arm this before the call that shows the dialog, since that call blocks until the
  // dialog closes. A tick every 10 ms then runs inside the dialog's own loop.
  timer->start(10);
}

// Gives each test a fresh temporary folder and the pair it exercises: a set-up method of files
// fills files.dialog, which the test then passes to dialogs together with a FileSelection. The
// selection carries the proposed path in and the chosen files out.
class QtDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp needs the six X's at the end and overwrites them in place, so the pattern is a
    // writable string and holds the real folder name after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "velvamix-qt-XXXXXX").string();
    // A fatal failure in SetUp keeps the test body from running, so no test works without its
    // folder.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Makes a one-byte file and returns its full path. The stream is a temporary, closed at the end
  // of its statement, so the file is complete before the path is used.
  std::string touch(const std::string& name) {
    std::ofstream(dir + "/" + name) << "x";
    return dir + "/" + name;
  }

  FileCommands files{appHost()};  // only its dialog set-ups
  platform::qt::QtFileDialogs dialogs;
  std::string dir;
};

TEST_F(QtDialogsTest, OpenKeymapDialogAsSetUp) {
  const std::string chosen = touch("set.kmp");
  files.setupOpenKeymapDialog();
  // The lambda may capture locals by reference because it runs inside showOpen below, while they
  // are still alive.
  whenShown<QFileDialog>([&](QFileDialog* d) {
    EXPECT_EQ(d->windowTitle(), QString::fromUtf8("キーマップを開く..."));
    EXPECT_EQ(d->nameFilters(), QStringList{"Keymap File (*.kmp)"});
    EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(d->defaultSuffix(), "mpg");
    // The other answers depend on this: they look up widgets by name inside Qt's own dialog, which
    // a native dialog would not have.
    EXPECT_TRUE(d->testOption(QFileDialog::DontUseNativeDialog));
    // Without this flag the name patterns ignore case, so *.kmp also matches SET.KMP.
    EXPECT_FALSE(d->filter() & QDir::CaseSensitive);
    d->selectFile(QString::fromStdString(chosen));
    // QFileDialog makes its accept() protected. The call through QDialog is allowed and, being
    // virtual, still runs the file dialog's own version, which checks the name and adds the
    // suffix.
    static_cast<QDialog*>(d)->accept();
  });
  platform::FileSelection selection;
  ASSERT_EQ(dialogs.showOpen(files.dialog, selection), 1);
  EXPECT_EQ(selection.path, chosen);
  // A single file comes back as its full path plus its last component as the title; names stays
  // empty, as it is filled for several files.
  EXPECT_EQ(selection.fileTitle, "set.kmp");
  EXPECT_TRUE(selection.names.empty());
}

TEST_F(QtDialogsTest, OpenDialogAddsTheDefaultExtensionToATypedName) {
  // The set-up's default suffix is mpg, so the typed "take" becomes take.mpg. That file has to
  // exist, because the dialog accepts existing files only.
  const std::string chosen = touch("take.mpg");
  files.setupOpenKeymapDialog();
  whenShown<QFileDialog>([&](QFileDialog* d) {
    d->setDirectory(QString::fromStdString(dir));
    // "fileNameEdit" is the object name Qt gives the name field of its own dialog.
    d->findChild<QLineEdit*>("fileNameEdit")->setText("take");
    static_cast<QDialog*>(d)->accept();
  });
  platform::FileSelection selection;
  ASSERT_EQ(dialogs.showOpen(files.dialog, selection), 1);
  EXPECT_EQ(selection.path, chosen);
}

TEST_F(QtDialogsTest, OpenClipsDialogReturnsEveryChosenFile) {
  // Long names: more than the 3000 bytes the record was laid out for.
  std::vector<std::string> names;
  // Each name has 180 letters and 4 for ".avi", so 20 of them make 3680 bytes. The letters run
  // from 'a' to 't', which keeps the names distinct and already in sorted order.
  for (int i = 0; i < 20; ++i) names.push_back(std::string(180, 'a' + i) + ".avi");
  for (const auto& name : names) touch(name);
  files.setupOpenClipsDialog();
  whenShown<QFileDialog>([&](QFileDialog* d) {
    EXPECT_EQ(d->windowTitle(), QString::fromUtf8("ムービーファイル(.AVI)を開く..."));
    EXPECT_EQ(d->nameFilters(),
              (QStringList{QString::fromUtf8("ビデオと静止画 (*.avi *.mp4 *.m4v *.mov *.3gp *.mkv *.webm *.mpg *.mpeg *.vob *.ts *.mts *.m2ts *.ogv *.wmv *.flv *.h264 *.264 *.hevc *.gif *.png *.apng *.jpg *.jpeg *.webp *.bmp)"),
                           "AVI files (*.AVI)", QString::fromUtf8("すべてのファイル (*)")}));
    EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFiles);
    d->setDirectory(QString::fromStdString(dir));
    QString typed;
    // The name field takes several files as quoted names with blanks between them.
    for (const auto& name : names) typed += "\"" + QString::fromStdString(name) + "\" ";
    d->findChild<QLineEdit*>("fileNameEdit")->setText(typed);
    static_cast<QDialog*>(d)->accept();
  });
  platform::FileSelection selection;
  ASSERT_EQ(dialogs.showOpen(files.dialog, selection), 1);
  // With several files, path is the folder alone, the title is empty and names holds the files
  // relative to that folder.
  EXPECT_EQ(selection.path, dir);
  EXPECT_EQ(selection.fileTitle, "");
  std::vector<std::string> got = selection.names;
  // The order in which the dialog returns the files is not part of the test. Sorting the result is
  // enough, as names was built in order.
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, names);
}

TEST_F(QtDialogsTest, SaveDialogProposesTheNameAndDoesNotAskAboutOverwriting) {
  const std::string existing = touch("old.kmp");
  files.setupSaveKeymapDialog();
  whenShown<QFileDialog>([&](QFileDialog* d) {
    EXPECT_EQ(d->windowTitle(), QString::fromUtf8("キーマップを保存..."));
    EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(d->defaultSuffix(), "kmp");
    // With confirmation on, accept() on old.kmp would open a second modal box that this answer
    // does not press, and showSave would not return.
    EXPECT_TRUE(d->testOption(QFileDialog::DontConfirmOverwrite));
    // The proposal comes from selection.path, set below before the dialog is shown; only its last
    // component appears in the name field.
    EXPECT_EQ(d->findChild<QLineEdit*>("fileNameEdit")->text(), "old.kmp");
    static_cast<QDialog*>(d)->accept();  // an existing name: no question from the dialog
  });
  platform::FileSelection selection;
  selection.path = existing;
  ASSERT_EQ(dialogs.showSave(files.dialog, selection), 1);
  EXPECT_EQ(selection.path, existing);

  // A typed name without extension gets the default one.
  selection.path.clear();
  // Each whenShown serves one dialog, so the second showSave needs its own.
  whenShown<QFileDialog>([&](QFileDialog* d) {
    d->setDirectory(QString::fromStdString(dir));
    // "fresh" gets the suffix kmp and becomes fresh.kmp in the folder shown. Unlike when opening,
    // the file need not exist.
    d->findChild<QLineEdit*>("fileNameEdit")->setText("fresh");
    static_cast<QDialog*>(d)->accept();
  });
  ASSERT_EQ(dialogs.showSave(files.dialog, selection), 1);
  EXPECT_EQ(selection.path, dir + "/fresh.kmp");
}

TEST_F(QtDialogsTest, CancelledDialogKeepsThePath) {
  files.setupSaveKeymapDialog();
  whenShown<QFileDialog>([](QFileDialog* d) { d->reject(); });
  platform::FileSelection selection;
  selection.path = "/somewhere/x.kmp";
  // The result is 0 for a cancelled dialog and 1 for an accepted one; on 0 the caller's path must
  // stay as it was.
  EXPECT_EQ(dialogs.showSave(files.dialog, selection), 0);
  EXPECT_EQ(selection.path, "/somewhere/x.kmp");
}

// English over the Japanese translation in force, with the Qt boxes shown.
class EnglishDialogsTest : public QtDialogsTest {
 protected:
  platform::qt::QtTranslation english{platform::UiLanguage::English};
  platform::qt::QtMessageBoxes boxes;
  // Declared last because it is given pointers to the two members above. Members are destroyed in
  // reverse order, so it goes before the objects it points to.
  platform::ScopedServices installed{platform::servicesWith({.translation = &english, .messageBoxes = &boxes})};
};

TEST_F(EnglishDialogsTest, FileDialogsSpeakEnglish) {
  struct Case {
    // A pointer to member lets one loop run the different set-ups on the same files object.
    int (FileCommands::*setup)();
    QString title;
    QStringList filters;
  };
  const QString videos = "Videos and still pictures (*.avi *.mp4 *.m4v *.mov *.3gp *.mkv *.webm *.mpg *.mpeg *.vob *.ts *.mts *.m2ts *.ogv *.wmv *.flv *.h264 *.264 *.hevc *.gif *.png *.apng *.jpg *.jpeg *.webp *.bmp)";
  for (const Case& c : {Case{&FileCommands::setupOpenKeymapDialog, "Open Keymap", {"Keymap files (*.kmp)"}},
                        Case{&FileCommands::setupOpenClipsDialog, "Open Movie Files (.AVI)", {videos, "AVI files (*.AVI)", "All files (*)"}},
                        Case{&FileCommands::setupSaveKeymapDialog, "Save Keymap", {"Keymap files (*.kmp)"}}}) {
    SCOPED_TRACE(c.title.toStdString());
    (files.*c.setup)();
    whenShown<QFileDialog>([&](QFileDialog* d) {
      EXPECT_EQ(d->windowTitle(), c.title);
      EXPECT_EQ(d->nameFilters(), c.filters);
      d->reject();
    });
    platform::FileSelection selection;
    // The save set-up goes through showOpen as well: only title and filters are compared, and both
    // come from files.dialog. Each dialog is rejected, hence 0.
    EXPECT_EQ(dialogs.showOpen(files.dialog, selection), 0);
  }
}

TEST_F(EnglishDialogsTest, MessageBoxesSpeakEnglishButtonsIncluded) {
  whenShown<QMessageBox>([](QMessageBox* box) {
    EXPECT_EQ(box->text(), QString("A file with the same name already exists.\nDo you want to replace it?"));
    EXPECT_EQ(box->windowTitle(), QString("Confirm Replace"));
    // This label belongs to Qt, not to the program's texts. In English it is Qt's own source text,
    // mnemonic included.
    EXPECT_EQ(box->button(QMessageBox::Yes)->text(), QString("&Yes"));
    box->button(QMessageBox::No)->click();
  });
  // No box object is passed in: the question reaches boxes through the services the fixture has
  // installed.
  EXPECT_EQ(askOverwrite(nullptr), platform::MESSAGE_NO);

  // The path follows the translated line as it is, its reason below it.
  whenShown<QMessageBox>([](QMessageBox* box) {
    // One heading, then two lines for each refused clip: its path and its reason. The numbers 640,
    // 480 and 24 come from the ClipAcceptance filled in below.
    EXPECT_EQ(box->text(), QString("Wrong colour depth, size or file name:\n/clips/wide.avi\n"
                                   "It is 640×480 at 24 bits (a clip is 320×240 at 24 bits)\n/clips/gone.avi\nNo such file"));
    EXPECT_EQ(box->windowTitle(), QString("Open Error"));
    box->button(QMessageBox::Ok)->click();
  });
  ClipAcceptance wide;
  wide.verdict = ClipVerdict::WIDTH;
  wide.width = 640;
  wide.height = 480;
  wide.bitCount = 24;
  // The second clip carries a default ClipAcceptance, with no sizes to report; its path does not
  // exist, and the reason expected is the system's "No such file".
  showClipRefusals(nullptr, {{"/clips/wide.avi", clipRefusalReason("/clips/wide.avi", wide)},
                             {"/clips/gone.avi", clipRefusalReason("/clips/gone.avi", ClipAcceptance{})}});
}

// The stream dialog shows the values, keeps OK from taking what the check
// refuses (saying why, in place) and hands back what the user left.
TEST_F(EnglishDialogsTest, TheStreamDialogShowsRefusesAndHandsBackTheValues) {
  platform::qt::QtStreamDialogs streams;
  platform::StreamDialogValues values{
      .url = "rtmp://127.0.0.1/live/key", .width = 1280, .performanceRate = true, .videoKbps = 4000,
      .everyPerformance = true};
  std::vector<std::string> checked;
  // The check returns an empty string to accept and a reason to refuse. rfind with position 0
  // matches only at the start, so "srt:/typo" yields "not srt:/typo".
  const platform::StreamDialogCheck check = [&](const platform::StreamDialogValues& v) {
    checked.push_back(v.url);
    return v.url.rfind("rtmp://", 0) == 0 ? std::string() : "not " + v.url;
  };
  bool stayedOpen = false;
  whenShown<QDialog>([&](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), QString("Stream"));
    auto* url = d->findChild<QLineEdit*>("url");
    auto* size = d->findChild<QComboBox*>("size");
    auto* rate = d->findChild<QComboBox*>("rate");
    auto* kbps = d->findChild<QSpinBox*>("kbps");
    auto* every = d->findChild<QCheckBox*>("every");
    auto* problem = d->findChild<QLabel*>("problem");
    ASSERT_TRUE(url && size && rate && kbps && every && problem);
    EXPECT_EQ(url->text(), QString("rtmp://127.0.0.1/live/key"));
    // The values hold only a width; the entry shows the 4:3 height with it, 1280 × 3 / 4 = 960.
    EXPECT_EQ(size->currentText(), QString("1280×960"));
    EXPECT_EQ(size->itemText(0), QString("320×240 (as mixed)"));
    // This entry stands for performanceRate being true. Choosing index 1 further down turns it
    // false.
    EXPECT_EQ(rate->currentText(), QString("The performance's"));
    EXPECT_EQ(kbps->value(), 4000);
    EXPECT_TRUE(every->isChecked());
    QPushButton* ok = d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    // The blanks around the address test the trimming: the check must be given "srt:/typo" without
    // them.
    url->setText("  srt:/typo  ");
    // click() runs the OK handler before it returns, so the lines below already see the refusal.
    ok->click();
    // Only recorded here and tested after edit has returned, so the answer goes on to correct the
    // values and close the dialog.
    stayedOpen = d->isVisible();
    EXPECT_FALSE(problem->isHidden());
    EXPECT_EQ(problem->text(), QString("not srt:/typo"));
    url->setText("rtmp://127.0.0.1/live/other");
    // Index 0 is the 320×240 entry, so the width handed back is 320.
    size->setCurrentIndex(0);
    rate->setCurrentIndex(1);
    kbps->setValue(900);
    every->setChecked(false);
    ok->click();
  });
  ASSERT_TRUE(streams.edit(nullptr, values, check));
  EXPECT_TRUE(stayedOpen);
  // Two entries, one for each press of OK: the check is not run while the dialog opens or while
  // its fields change.
  EXPECT_EQ(checked, (std::vector<std::string>{"srt:/typo", "rtmp://127.0.0.1/live/other"}));
  EXPECT_EQ(values.url, "rtmp://127.0.0.1/live/other");
  EXPECT_EQ(values.width, 320);
  EXPECT_FALSE(values.performanceRate);
  EXPECT_EQ(values.videoKbps, 900);
  EXPECT_FALSE(values.everyPerformance);

  // Cancelled: nothing changes.
  whenShown<QDialog>([](QDialog* d) { d->reject(); });
  EXPECT_FALSE(streams.edit(nullptr, values, check));
  EXPECT_EQ(values.url, "rtmp://127.0.0.1/live/other");
}

TEST(QtJapaneseMessageBoxes, QtsOwnButtonsSpeakJapanese) {
  platform::qt::QtMessageBoxes boxes;
  platform::ScopedServices installed(platform::servicesWith({.messageBoxes = &boxes}));
  whenShown<QMessageBox>([](QMessageBox* box) {
    EXPECT_EQ(box->text(), QString::fromUtf8("現在のキーマップは編集されています.\n 保存しますか? "));
    EXPECT_EQ(box->windowTitle(), QString::fromUtf8("終了..."));
    // Only tests that the label is no longer Qt's English one; the Japanese wording is Qt's and
    // may vary.
    EXPECT_NE(box->button(QMessageBox::Yes)->text(), QString("&Yes"));
    box->button(QMessageBox::Cancel)->click();
  });
  EXPECT_EQ(askSaveEdited(nullptr, EXIT_CAPTION), platform::MESSAGE_CANCEL);
}

TEST(QtFileDialogsFilter, PatternsInQtForm) {
  // A description that already shows its pattern in brackets comes out unchanged, and the trailing
  // semicolon of the pattern leaves no trace. Without brackets the patterns are appended, with
  // blanks in place of semicolons.
  EXPECT_EQ(platform::qt::QtFileDialogs::nameFilter({"Keymap File (*.kmp)", "*.kmp;"}), "Keymap File (*.kmp)");
  EXPECT_EQ(platform::qt::QtFileDialogs::nameFilter({"Clips", "*.avi;*.AVI"}), "Clips (*.avi *.AVI)");
}

TEST(QtFileDialogsSelection, SeveralFilesGiveTheirFolderAndNames) {
  platform::FileSelection s;
  platform::qt::QtFileDialogs::fillSelection({"/a/b/one.avi", "/a/b/two.avi"}, s);
  EXPECT_EQ(s.path, "/a/b");
  EXPECT_EQ(s.names, (std::vector<std::string>{"one.avi", "two.avi"}));
  // The same selection is reused, so each call must replace the names of the one before. For files
  // directly under the root the folder is "/" and not an empty string.
  platform::qt::QtFileDialogs::fillSelection({"/one.avi", "/two.avi"}, s);
  EXPECT_EQ(s.path, "/");
  EXPECT_EQ(s.names, (std::vector<std::string>{"one.avi", "two.avi"}));
  // Files from different folders give the deepest folder they share, here /a, and names keep the
  // rest of each path, such as b/one.avi.
  platform::qt::QtFileDialogs::fillSelection({"/a/b/one.avi", "/a/c/two.avi"}, s);
  EXPECT_EQ(s.path, "/a");
  EXPECT_EQ(s.names, (std::vector<std::string>{"b/one.avi", "c/two.avi"}));
}

struct BoxCase {
  platform::MessageButtons buttons;
  // An index into the buttons as shown, counted from 0: with Yes, No and Cancel, 0 is Yes and 1 is
  // No.
  int defaultButton;
  QMessageBox::StandardButton expectedDefault;
  QMessageBox::StandardButton press;  // NoButton: Escape
  int expected;
};

class QtMessageBoxesTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(QtMessageBoxesTest, ShowsTheRequestAndReturnsTheAnswer) {
  const BoxCase c = GetParam();
  platform::MessageBoxRequest request;
  request.text = "すでに同じ名前のファイルが存在します. \n 上書きしてよろしいですか?";
  request.caption = "上書き確認";
  request.buttons = c.buttons;
  request.defaultButton = c.defaultButton;
  whenShown<QMessageBox>([&](QMessageBox* box) {
    EXPECT_EQ(box->text(), QString::fromUtf8(request.text));
    EXPECT_EQ(box->windowTitle(), QString::fromUtf8(request.caption));
    // The request sets no icon, so this is the one a plain request gets.
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    const auto all = c.buttons == platform::MessageButtons::Ok
                         ? QMessageBox::StandardButtons(QMessageBox::Ok)
                         : QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    EXPECT_EQ(box->standardButtons(), all);
    EXPECT_EQ(box->standardButton(box->defaultButton()), c.expectedDefault);
    if (c.press == QMessageBox::NoButton) {
      // sendEvent delivers at once and does not take ownership, so the event can live on the
      // stack. Sent straight to the box, it needs no keyboard focus.
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(box, &escape);
    } else {
      box->button(c.press)->click();
    }
  });
  platform::qt::QtMessageBoxes boxes;
  EXPECT_EQ(boxes.show(request), c.expected);
}

// The Escape rows show that it does not press the default button: with No as default it still
// answers Cancel. A box with OK alone answers OK.
INSTANTIATE_TEST_SUITE_P(
    Answers, QtMessageBoxesTest,
    ::testing::Values(
        BoxCase{platform::MessageButtons::YesNoCancel, 0, QMessageBox::Yes, QMessageBox::Yes, platform::MESSAGE_YES},
        BoxCase{platform::MessageButtons::YesNoCancel, 0, QMessageBox::Yes, QMessageBox::No, platform::MESSAGE_NO},
        BoxCase{platform::MessageButtons::YesNoCancel, 1, QMessageBox::No, QMessageBox::Cancel,
                platform::MESSAGE_CANCEL},
        BoxCase{platform::MessageButtons::YesNoCancel, 1, QMessageBox::No, QMessageBox::NoButton,
                platform::MESSAGE_CANCEL},
        BoxCase{platform::MessageButtons::Ok, 0, QMessageBox::Ok, QMessageBox::Ok, platform::MESSAGE_OK},
        BoxCase{platform::MessageButtons::Ok, 0, QMessageBox::Ok, QMessageBox::NoButton, platform::MESSAGE_OK}));

// Buttons of the request's own, in its order, the first the default; Escape
// presses the escape button.
TEST(QtQuestionBoxes, ShowTheRequestsButtonsAndIconAndAnswerTheOnePressed) {
  platform::QuestionRequest request;
  request.caption = "テイクの書き出し";
  request.text = "書き出しました: take.mkv (1.2 MB)";
  request.icon = platform::QuestionIcon::Information;
  request.buttons = {"OK", "フォルダを開く"};
  // An index into buttons, so Escape answers 0, the same as pressing "OK".
  request.escapeButton = 0;
  for (const int press : {1, 0, -1}) {  // -1: Escape
    SCOPED_TRACE(press);
    whenShown<QMessageBox>([&](QMessageBox* box) {
      EXPECT_EQ(box->text(), QString::fromUtf8(request.text));
      EXPECT_EQ(box->windowTitle(), QString::fromUtf8(request.caption));
      EXPECT_EQ(box->icon(), QMessageBox::Information);
      const QList<QAbstractButton*> buttons = box->buttons();
      ASSERT_EQ(buttons.size(), 2);
      EXPECT_EQ(buttons[0]->text(), "OK");
      EXPECT_EQ(buttons[1]->text(), QString::fromUtf8("フォルダを開く"));
      EXPECT_EQ(box->defaultButton(), buttons[0]);
      if (press >= 0) {
        buttons[press]->click();
      } else {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box, &escape);
      }
    });
    platform::qt::QtQuestionBoxes boxes;
    // The presses 1, 0 and -1 give 1, 0 and 0.
    EXPECT_EQ(boxes.ask(request).button, press == 1 ? 1 : 0);
  }
}

}  // namespace

namespace {

// Runs the event loop until done holds or 5 seconds have passed. Window activation arrives as
// events, so a plain sleep would not see it. The final call to done also counts a change made by
// the last pass.
bool waitUntil(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

// Without a window manager nobody gives the keyboard back when a box or a
// dialog closes: the owner takes it back itself.
class QtOwnerFocusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    owner.setWindowTitle("owner");
    owner.resize(320, 200);
    owner.show();
    owner.activateWindow();
    // The owner must be active before a box opens; otherwise finding it active afterwards would
    // prove nothing.
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &owner; }));
  }
  void expectOwnerActive() {
    EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &owner; }))
        << "active: " << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString()
                                                       : std::string("none"));
  }
  QWidget owner;
  // Gives the same owner for every handle, so requests that set none still get a parent window.
  std::function<QWidget*(platform::WindowHandle)> ownerOf = [this](platform::WindowHandle) { return &owner; };
};

TEST_F(QtOwnerFocusTest, MessageBoxGivesTheKeyboardBack) {
  platform::qt::QtMessageBoxes boxes(ownerOf);
  platform::MessageBoxRequest request;
  request.text = "x";
  request.caption = "box";
  request.buttons = platform::MessageButtons::Ok;
  whenShown<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); });
  EXPECT_EQ(boxes.show(request), platform::MESSAGE_OK);
  expectOwnerActive();
}

TEST_F(QtOwnerFocusTest, FileDialogGivesTheKeyboardBack) {
  platform::qt::QtFileDialogs dialogs(ownerOf);
  FileCommands files(appHost());
  files.setupOpenKeymapDialog();
  // Rejecting is enough here: the keyboard has to come back after a cancelled dialog too.
  whenShown<QFileDialog>([](QFileDialog* d) { d->reject(); });
  platform::FileSelection selection;
  EXPECT_EQ(dialogs.showOpen(files.dialog, selection), 0);
  expectOwnerActive();
}

}  // namespace
