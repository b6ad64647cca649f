/*
 * Shows the key guide in a two-column tree, fits the window to its rows and keeps its place in two
 * settings. The constructor picks a starting place, remembered or beside the owner. Each showGuide
 * call refills the table and lets fitToRows size it; the first one also settles a place beside the
 * owner. QtKeyGuide keeps one current window and replaces it when the owner widget differs.
 */
#include "backends/qt/key_guide_window.h"

#include <algorithm>

#include <QFont>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QScreen>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include "backends/qt/qt_translation.h"
#include "platform/settings.h"

namespace platform::qt {
namespace {

// Far outside a real desktop. 0 or -1 would not do, since screens left of or above the main one
// have negative coordinates.
constexpr int NO_PLACE = -100000;  // a setting never written
constexpr int OWNER_GAP = 8;
constexpr int GUIDE_WIDTH = 620;  // before the guide's rows are known
constexpr int GUIDE_HEIGHT = 560;
constexpr int SLACK = 24;         // beside the widest line and under the last

// top-left moved as little as needed for size to fit in area.
QPoint fitted(QPoint topLeft, QSize size, const QRect& area) {
  // QRect::right() is the last pixel inside, hence the + 1: in an area 1920 wide from 0, a width
  // of 620 may start at 1300 at most. The outer max wins when size is larger than area, so the
  // top-left corner stays in view.
  const int x = std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - size.width()));
  const int y = std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - size.height()));
  return {x, y};
}

QString fromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

KeyGuideWindow::KeyGuideWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
  setObjectName(QStringLiteral("keyGuide"));
  setWindowModality(Qt::NonModal);
  table_ = new QTreeWidget(this);
  table_->setColumnCount(2);
  table_->setHeaderLabels({localizedString(VELVAMIX_TEXT("KeyGuide", "キー")),
                           localizedString(VELVAMIX_TEXT("KeyGuide", "演奏中の働き"))});
  table_->setRootIsDecorated(false);
  table_->setItemsExpandable(false);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  // The table must not take the keyboard, or the tree would handle keys before keyPressEvent below
  // sees them.
  table_->setFocusPolicy(Qt::NoFocus);
  table_->setWordWrap(true);
  table_->header()->setStretchLastSection(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(table_);
  resize(GUIDE_WIDTH, GUIDE_HEIGHT);

  const QPoint remembered(readSetting("keyGuide/x", NO_PLACE), readSetting("keyGuide/y", NO_PLACE));
  // Both coordinates must be stored and lie on a connected screen; a place on a monitor since
  // unplugged falls through to the owner.
  if (remembered.x() != NO_PLACE && remembered.y() != NO_PLACE && QGuiApplication::screenAt(remembered)) {
    move(remembered);
  } else if (owner) {
    // A non-null placeBeside_ tells fitToRows that the place is still to be chosen, once the real
    // size is known. The move here is provisional.
    placeBeside_ = owner->frameGeometry();
    move(placeBeside_.topRight() + QPoint(OWNER_GAP, 0));
  }
}

// A window already hidden stored its place in hideEvent, so only a visible one is written here.
KeyGuideWindow::~KeyGuideWindow() {
  // Closing with the editor shows no hide event.
  if (isVisible()) rememberPlace();
}

void KeyGuideWindow::showGuide(const KeyGuide& guide) {
  setWindowTitle(fromUtf8(guide.title));
  table_->clear();
  for (const KeyGuideSection& section : guide.sections) {
    auto* heading = new QTreeWidgetItem(table_, {fromUtf8(section.heading)});
    QFont bold = heading->font(0);
    bold.setBold(true);
    heading->setFont(0, bold);
    heading->setFirstColumnSpanned(true);
    for (const KeyGuideRow& row : section.rows) {
      auto* item = new QTreeWidgetItem(heading, {fromUtf8(row.keys), fromUtf8(row.meaning)});
      item->setToolTip(1, fromUtf8(row.meaning));
    }
  }
  // Expanded before fitToRows measures: rows under a collapsed heading have empty rectangles and
  // would add no height.
  table_->expandAll();
  table_->resizeColumnToContents(0);
  table_->resizeColumnToContents(1);
  fitToRows();
}

void KeyGuideWindow::fitToRows() {
  // Rows of 900 in all, a header of 25 and a frame of 1 ask for 900 + 25 + 2 + 24 = 951; on a
  // screen with 800 free the window gets 800 and the table scrolls.
  int height = table_->header()->sizeHint().height() + 2 * table_->frameWidth() + SLACK;
  for (QTreeWidgetItemIterator it(table_); *it; ++it) height += table_->visualItemRect(*it).height();
  const int width = table_->header()->length() + 2 * table_->frameWidth() + SLACK;
  const QScreen* place = screen() ? screen() : QGuiApplication::primaryScreen();
  const QRect area = place ? place->availableGeometry() : QRect(0, 0, width, height);
  const QSize size(std::min(width, area.width()), std::min(height, area.height()));
  resize(size);
  if (!placeBeside_.isNull()) {
    // First opened: beside the editor where the screen has room (right, left,
    // below, above), else as near the right as fits.
    const QSize frame = frameGeometry().size().expandedTo(size);
    const QRect& owner = placeBeside_;
    const QPoint right = owner.topRight() + QPoint(OWNER_GAP, 0);
    const QPoint tries[] = {right, QPoint(owner.left() - OWNER_GAP - frame.width(), owner.top()),
                            owner.bottomLeft() + QPoint(0, OWNER_GAP),
                            QPoint(owner.left(), owner.top() - OWNER_GAP - frame.height())};
    // Used when none of the tries fits whole. On a 1920x1080 screen with the owner 800x600 at
    // (700, 100) and a frame of 620x500, right would start at 1507 and run off the edge, so left
    // at 700 - 8 - 620 = 72 is taken.
    QPoint at = fitted(right, frame, area);
    for (const QPoint& place : tries) {
      if (area.contains(QRect(place, frame))) {
        at = place;
        break;
      }
    }
    move(at);
    // Cleared so that later guides only resize the window and leave it where the user put it.
    placeBeside_ = QRect();
  }
}

void KeyGuideWindow::hideEvent(QHideEvent* event) {
  // Spontaneous hides come from the window system, such as minimising; only a hide by the program
  // itself stores the place.
  if (!event->spontaneous()) rememberPlace();
  QWidget::hideEvent(event);
}

void KeyGuideWindow::keyPressEvent(QKeyEvent* event) {
  const bool functionKey = event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F12;
  // Alt is left out so that Alt+F4 and the like stay with this window. sendEvent returns after
  // delivery, so the copy can live on the stack.
  if (functionKey && !(event->modifiers() & Qt::AltModifier) && parentWidget()) {
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
    QCoreApplication::sendEvent(parentWidget(), &copy);
    return;
  }
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

// pos() includes the frame, as move() expects, so the stored point brings the window back to the
// same spot.
void KeyGuideWindow::rememberPlace() const {
  writeSetting("keyGuide/x", pos().x());
  writeSetting("keyGuide/y", pos().y());
}

QtKeyGuide::QtKeyGuide(OwnerWidget ownerWidget) : ownerWidget_(std::move(ownerWidget)) {}

QtKeyGuide::~QtKeyGuide() = default;

void QtKeyGuide::show(WindowHandle owner, const KeyGuide& guide) {
  QWidget* ownerWidget = ownerWidget_ ? ownerWidget_(owner) : nullptr;
  // Closing comes first because it stores the place, which the next window's constructor reads.
  // reset() deletes only an ownerless window; an owned one stays with its parent. If the owner has
  // already deleted it, the QPointer is null and this is skipped.
  if (window_ && window_->parentWidget() != ownerWidget) {
    // Opened from another window: this one takes its place.
    window_->close();
    ownerless_.reset();
    window_ = nullptr;
  }
  if (!window_) {
    if (ownerWidget) {
      window_ = new KeyGuideWindow(ownerWidget);  // the owner's child
    } else {
      ownerless_ = std::make_unique<KeyGuideWindow>(nullptr);
      window_ = ownerless_.get();
    }
  }
  // Filled before show(), so the window has its size and place when it appears.
  window_->showGuide(guide);
  window_->show();
  window_->raise();
  window_->activateWindow();
}

}  // namespace platform::qt
