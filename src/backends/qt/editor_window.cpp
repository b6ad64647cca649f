#include "backends/qt/editor_window.h"

#include <QAction>
#include <QApplication>
#include <QBitmap>
#include <QCloseEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

#include "backends/qt/about_dialog.h"
#include "backends/qt/beat_menus.h"
#include "backends/qt/edit_menu.h"
#include "backends/qt/midi_menu.h"
#include "backends/qt/osc_menu.h"
#include "backends/qt/qt_cursors.h"
#include "backends/qt/qt_drawing.h"
#include "backends/qt/recent_menu.h"
#include "resources/commands.h"
#include "backends/qt/qt_translation.h"
#include "backends/qt/stage_menu.h"

namespace platform::qt {
namespace {

constexpr int PANEL_WIDTH = 615;
constexpr int PANEL_HEIGHT = 240;
// How long a paint that could not be done yet waits before it is tried again.
constexpr int PAINT_RETRY_MS = 50;
// How often the title asks for its status (the tempo).
constexpr int STATUS_REFRESH_MS = 250;

// Virtual key codes of F1 to F12; other keys are not wanted by the editor.
uint32_t virtualKey(int qtKey) {
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return VK_F1 + static_cast<uint32_t>(qtKey - Qt::Key_F1);
  return 0;
}

// QMenuBar shows no tooltips of its own: this shows those of its actions
// that were given one (an action without one reads as its text).
class MenuBarTooltips : public QObject {
 public:
  explicit MenuBarTooltips(QMenuBar& bar) : QObject(&bar), bar_(bar) { bar.installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &bar_ || event->type() != QEvent::ToolTip) return false;
    const auto* help = static_cast<QHelpEvent*>(event);
    QAction* action = bar_.actionAt(help->pos());
    if (!action || action->menu() || action->toolTip() == action->iconText()) {
      QToolTip::hideText();
      return true;
    }
    QToolTip::showText(help->globalPos(), action->toolTip(), &bar_, bar_.actionGeometry(action));
    return true;
  }

 private:
  QMenuBar& bar_;
};

}  // namespace

PanelArea::PanelArea(EditorWindow& window) : QWidget(&window), window_(window) {
  setFixedSize(PANEL_WIDTH, PANEL_HEIGHT);
  setMouseTracking(true);
  // The panel paints every pixel itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAutoFillBackground(false);
}

void PanelArea::markInvalid(const QRect& rect) { invalid_ += rect.intersected(this->rect()); }

void PanelArea::paintPending() {
  if (invalid_.isEmpty()) return;
  const QRegion region = invalid_;
  invalid_ = QRegion();
  repaint(region);
}

void PanelArea::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setClipRegion(event->region());
  painter.fillRect(event->rect(), palette().color(QPalette::Window));
  QtPaintTarget target(painter);
  MessageParams params;
  params.paintTarget = &target;
  if (window_.send(WM_PAINT, params) == MESSAGE_PAINT_PENDING) {
    // Still to be painted: the window stays marked and asks again.
    const QRegion again = event->region();
    QPointer<PanelArea> self(this);
    QTimer::singleShot(PAINT_RETRY_MS, this, [self, again] {
      if (self) self->update(again);
    });
  }
}

bool PanelArea::mouseMessage(WindowMessage message, QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  // No capture is taken: what happens outside the client area is not seen.
  if (!rect().contains(p)) return false;
  MessageParams params;
  params.lParam = makeMouseParam(p.x(), p.y());
  if (message == WM_MOUSEMOVE) window_.send(WM_SETCURSOR);
  window_.send(message, params);
  return true;
}

bool PanelArea::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  std::string text;
  MessageParams params;
  params.lParam = makeMouseParam(help->pos().x(), help->pos().y());
  params.tooltipText = &text;
  window_.send(WM_TOOLTIP, params);
  if (text.empty()) {
    QToolTip::hideText();
    event->ignore();
  } else {
    // The tooltip goes when the pointer leaves the small area it is about.
    QToolTip::showText(help->globalPos(), QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), this,
                       QRect(help->pos() - QPoint(2, 2), QSize(5, 5)));
  }
  return true;
}

void PanelArea::mouseMoveEvent(QMouseEvent* event) { mouseMessage(WM_MOUSEMOVE, event); }

void PanelArea::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) mouseMessage(WM_LBUTTONDOWN, event);
}

void PanelArea::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) mouseMessage(WM_LBUTTONUP, event);
}

EditorWindow::EditorWindow(WindowProcedure procedure, int showCommand) : procedure_(procedure) {
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  setWindowIcon(programIcon());
  // Keys are named also while the key guide beside the editor has the focus
  // (Qt asks this of the window, not of the widget under the pointer).
  setAttribute(Qt::WA_AlwaysShowToolTips);
  panel_ = new PanelArea(*this);
  setCentralWidget(panel_);
  buildMenu();
  // As near the classic 620x282 outer size as the window system allows: the
  // whole panel under the menu bar, and not one pixel to resize.
  setFixedSize(PANEL_WIDTH, PANEL_HEIGHT + menuBar()->sizeHint().height());
  setAcceptDrops(false);
  if (showCommand == SHOW_MINIMIZED) {
    showMinimized();
  } else {
    show();
    // The window system's focus goes to the new editor (also after a
    // performance, when the full-screen window had it).
    raise();
    activateWindow();
  }
  // Shown and asked to paint.
  panel_->update();
  auto* status = new QTimer(this);
  connect(status, &QTimer::timeout, this, &EditorWindow::refreshStatus);
  status->start(STATUS_REFRESH_MS);
}

EditorWindow::~EditorWindow() {
  if (waitCursor_) QApplication::restoreOverrideCursor();
}

void EditorWindow::buildMenu() {
  auto command = [this](QMenu* menu, const QString& text, int id) {
    QAction* action = menu->addAction(text);
    connect(action, &QAction::triggered, this, [this, id] { postCommand(id); });
  };
  QMenu* file = menuBar()->addMenu(localizedString(VELVAMIX_TEXT("Menu", "File(&F)")));
  command(file, localizedString(VELVAMIX_TEXT("Menu", "キーマップの新規作成(&N)")), CMD_NEW_KEYMAP);
  command(file, localizedString(VELVAMIX_TEXT("Menu", "キーマップを開く...(&O)")), CMD_OPEN_KEYMAP);
  addRecentMenu(
      *file,
      [this](RecentMenu& recent) {
        MessageParams params;
        params.recentMenu = &recent;
        send(WM_INITRECENTMENU, params);
      },
      [this](int id) { postCommand(id); });
  command(file, localizedString(VELVAMIX_TEXT("Menu", "キーマップの保存...(&S)")), CMD_SAVE_KEYMAP);
  file->addSeparator();
  command(file, localizedString(VELVAMIX_TEXT("Menu", "AVIファイルを開く...(&A)")), CMD_OPEN_AVI);
  file->addSeparator();
  command(file, localizedString(VELVAMIX_TEXT("Menu", "テイクをビデオに書き出す...(&R)")), CMD_RENDER_TAKE);
  file->addSeparator();
  command(file, localizedString(VELVAMIX_TEXT("Menu", "終了(&X)")), CMD_EXIT);
  addEditMenu(
      *menuBar(),
      [this](EditMenu& state) {
        MessageParams params;
        params.editMenu = &state;
        send(WM_INITEDITMENU, params);
      },
      [this](int id) { postCommand(id); });
  QAction* motion = menuBar()->addAction(localizedString(VELVAMIX_TEXT("Menu", "Motion!(&M)")));
  const QString motionHelp =
      localizedString(VELVAMIX_TEXT("Menu", "全画面で演奏を始めます。Alt+F4 で演奏を終えてエディタに戻ります。"));
  motion->setToolTip(motionHelp);
  motion->setStatusTip(motionHelp);
  new MenuBarTooltips(*menuBar());  // the menu bar's child
  connect(motion, &QAction::triggered, this, [this] { postCommand(CMD_MOTION); });
  addStageMenu(
      *menuBar(), *this,
      [this](StageMenu& state) {
        MessageParams params;
        params.stageMenu = &state;
        send(WM_INITSTAGEMENU, params);
      },
      [this](int id) { postCommand(id); });
  addMidiMenu(*menuBar(), [this](int id) { postCommand(id); });
  addOscMenu(
      *menuBar(), *this,
      [this](OscMenu& state) {
        MessageParams params;
        params.oscMenu = &state;
        send(WM_INITOSCMENU, params);
      },
      [this](int id) { postCommand(id); });
  addBeatMenus(
      *menuBar(), *this,
      [this](BeatMenu& state) {
        MessageParams params;
        params.beatMenu = &state;
        send(WM_INITBEATMENU, params);
      },
      [this](int id) { postCommand(id); });
  QMenu* help = menuBar()->addMenu(localizedString(VELVAMIX_TEXT("Menu", "Help(&H)")));
  command(help, localizedString(VELVAMIX_TEXT("Menu", "キーガイド(&K)...")), CMD_KEY_GUIDE);
  command(help, localizedString(VELVAMIX_TEXT("Menu", "バージョン情報(&A) ...")), CMD_ABOUT);

  // Accelerators: the characters "?" and "/" with Alt. Qt also matches the
  // character when the layout needs Shift for it.
  for (const QKeySequence& keys : {QKeySequence(Qt::ALT | Qt::Key_Question), QKeySequence(Qt::ALT | Qt::Key_Slash)}) {
    auto* shortcut = new QShortcut(keys, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] { postCommand(CMD_ABOUT); });
    connect(shortcut, &QShortcut::activatedAmbiguously, this, [this] { postCommand(CMD_ABOUT); });
  }
}

int EditorWindow::send(WindowMessage message, const MessageParams& params) {
  return procedure_ ? procedure_(this, message, params) : MESSAGE_DEFAULT;
}

void EditorWindow::post(WindowMessage message, uint32_t wParam) {
  // Queued on the application object, so the window may be destroyed by the
  // message; a window gone by then gets nothing.
  QPointer<EditorWindow> self(this);
  QMetaObject::invokeMethod(
      qApp,
      [self, message, wParam] {
        if (!self) return;
        MessageParams params;
        params.wParam = wParam;
        self->send(message, params);
      },
      Qt::QueuedConnection);
}

void EditorWindow::setTitle(const std::string& title) {
  title_ = QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));
  showTitle();
}

std::string EditorWindow::title() const { return windowTitle().toStdString(); }

void EditorWindow::refreshStatus() {
  std::string text;
  MessageParams params;
  params.statusText = &text;
  send(WM_STATUSTEXT, params);
  const QString status = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  if (status == status_) return;
  status_ = status;
  showTitle();
}

void EditorWindow::showTitle() {
  setWindowTitle(status_.isEmpty() ? title_ : title_ + QStringLiteral(" - ") + status_);
}

void EditorWindow::invalidate(const Rect& rect) {
  panel_->markInvalid(QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1)));
}

void EditorWindow::paintNow() { panel_->paintPending(); }

void EditorWindow::postCommand(int commandId) { post(WM_COMMAND, static_cast<uint32_t>(commandId)); }

void EditorWindow::setCursor(CursorShape shape) {
  if (shape == CursorShape::Wait) {
    if (!waitCursor_) QApplication::setOverrideCursor(Qt::WaitCursor);
    waitCursor_ = true;
    return;
  }
  if (waitCursor_) {
    QApplication::restoreOverrideCursor();
    waitCursor_ = false;
  }
  panel_->setCursor(cursorFor(shape));
}

void EditorWindow::acceptDrops(bool accept) { setAcceptDrops(accept); }

void EditorWindow::closeEvent(QCloseEvent* event) {
  // The window procedure decides; it destroys the window if it may go.
  event->ignore();
  post(WM_CLOSE, 0);
}

void EditorWindow::keyPressEvent(QKeyEvent* event) {
  const uint32_t key = virtualKey(event->key());
  // With Alt the key belongs to the menu bar and the accelerators.
  if (key && !(event->modifiers() & Qt::AltModifier)) {
    MessageParams params;
    params.wParam = key;
    send(WM_KEYDOWN, params);
    return;
  }
  QMainWindow::keyPressEvent(event);
}

void EditorWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!event->mimeData()->hasUrls()) return;
  event->acceptProposedAction();
  // Files dragged from another program: the keys go on to the window that
  // had the focus when the drag began, so F1-F9 would not show another bank
  // for the drop. The editor takes the focus while the files are over it.
  if (!isActiveWindow()) activateWindow();
}

void EditorWindow::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void EditorWindow::dropEvent(QDropEvent* event) {
  std::vector<std::string> paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (!url.isLocalFile()) continue;
    const QByteArray bytes = QFile::encodeName(url.toLocalFile());
    paths.emplace_back(bytes.constData(), static_cast<size_t>(bytes.size()));
  }
  event->acceptProposedAction();
  if (paths.empty()) return;
  // The point in the panel's own coordinates, as its mouse messages give it;
  // a drop on the menu bar has none.
  const QPoint at = panel_->mapFrom(this, event->position().toPoint());
  const bool onPanel = panel_->rect().contains(at);
  // Handled from the event loop, as the drop's own message would be.
  QPointer<EditorWindow> self(this);
  QMetaObject::invokeMethod(
      qApp,
      [self, paths, at, onPanel] {
        if (!self) return;
        MessageParams params;
        params.droppedFiles = &paths;
        params.dropHasPoint = onPanel;
        if (onPanel) params.lParam = makeMouseParam(at.x(), at.y());
        self->send(WM_DROPFILES, params);
      },
      Qt::QueuedConnection);
}

}  // namespace platform::qt
