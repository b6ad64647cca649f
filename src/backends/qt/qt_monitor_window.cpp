/*
 * Shows a copy of the performance's picture, enlarged, beside a text label with its state. The
 * constructor sizes, places and shows the window once; after that each show call copies the pixels
 * into picture_, updates the texts that changed and requests a repaint, which paintEvent serves
 * from that copy. The caller's surface is therefore not needed after show returns.
 */
#include "backends/qt/qt_monitor_window.h"

#include <algorithm>
#include <cstring>

#include <QFont>
#include <QFontDatabase>
#include <QPainter>


namespace platform::qt {
namespace {
// The performance's picture size, until the first picture says otherwise.
constexpr int FRAME_WIDTH = 320;
constexpr int FRAME_HEIGHT = 240;
constexpr int STATE_WIDTH = 300;
constexpr int MARGIN = 8;
}  // namespace

// The lower bound is applied last, so a window too large for the screen keeps its top left corner
// visible. On a screen from 0 to 1920, a 940 wide window asked for at 1500 moves to 1920 - 940 =
// 980.
QPoint QtMonitorWindow::placement(const Rect& screen, QPoint editorTopLeft, QSize size) {
  const auto within = [](int at, int low, int high, int length) { return std::max(low, std::min(at, high - length)); };
  return {within(editorTopLeft.x(), screen.left, screen.right, size.width()),
          within(editorTopLeft.y(), screen.top, screen.bottom, size.height())};
}

QtMonitorWindow::QtMonitorWindow(const Rect& screen, QPoint editorTopLeft)
    : QWidget(nullptr, Qt::Window | Qt::WindowDoesNotAcceptFocus), picture_(FRAME_WIDTH, FRAME_HEIGHT, QImage::Format_RGB16) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  // Qt no longer clears the background, so paintEvent has to cover the whole window itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
  picture_.fill(Qt::black);
  state_ = new QLabel(this);
  state_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  state_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  state_->setGeometry(FRAME_WIDTH * PICTURE_SCALE + MARGIN, MARGIN, STATE_WIDTH - 2 * MARGIN,
                      FRAME_HEIGHT * PICTURE_SCALE - 2 * MARGIN);
  state_->setFocusPolicy(Qt::NoFocus);
  setFixedSize(FRAME_WIDTH * PICTURE_SCALE + STATE_WIDTH, FRAME_HEIGHT * PICTURE_SCALE);
  // Where the performer last looked; without a window manager nothing else
  // would place it on its screen.
  move(placement(screen, editorTopLeft, size()));
  // Qualified because the two-argument show of this class hides the one from QWidget.
  QWidget::show();
}

void QtMonitorWindow::show(const Surface& picture, const MonitorState& state) {
  // Both formats have 16 bits a pixel and differ in the green mask, so the rows can be copied
  // unconverted once the image has the matching format.
  const QImage::Format format = picture.greenMask() == GREEN_MASK_555 ? QImage::Format_RGB555 : QImage::Format_RGB16;
  if (picture_.width() != picture.width() || picture_.height() != picture.height() || picture_.format() != format)
    picture_ = QImage(picture.width(), picture.height(), format);
  const size_t rowBytes = static_cast<size_t>(picture.width()) * 2;
  // Copied row by row, since QImage pads its rows to 4 bytes and the surface may space its own
  // differently.
  for (int y = 0; y < picture.height(); ++y) std::memcpy(picture_.scanLine(y), picture.pixelRow(y), rowBytes);
  const QString text = QString::fromStdString(state.text);
  // Setting only a changed text spares the label a needless repaint with every picture.
  if (state_->text() != text) state_->setText(text);
  const QString title = QString::fromStdString(state.title);
  if (title != title_) {
    title_ = title;
    setWindowTitle(title);
  }
  update(0, 0, FRAME_WIDTH * PICTURE_SCALE, FRAME_HEIGHT * PICTURE_SCALE);
}

void QtMonitorWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  painter.drawImage(QRect(0, 0, picture_.width() * PICTURE_SCALE, picture_.height() * PICTURE_SCALE), picture_);
}

}  // namespace platform::qt
