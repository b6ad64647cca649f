#include "backends/qt/key_guide_window.h"

#include <QFont>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHideEvent>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "backends/qt/qt_translation.h"
#include "platform/settings.h"

namespace platform::qt {
namespace {

constexpr int NO_PLACE = -100000;  // a setting never written
constexpr int OWNER_GAP = 8;
constexpr int GUIDE_WIDTH = 620;
constexpr int GUIDE_HEIGHT = 560;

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
  table_->setFocusPolicy(Qt::NoFocus);
  table_->setWordWrap(true);
  table_->header()->setStretchLastSection(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(table_);
  resize(GUIDE_WIDTH, GUIDE_HEIGHT);

  const QPoint remembered(readSetting("keyGuide/x", NO_PLACE), readSetting("keyGuide/y", NO_PLACE));
  if (remembered.x() != NO_PLACE && remembered.y() != NO_PLACE && QGuiApplication::screenAt(remembered)) {
    move(remembered);
  } else if (owner) {
    move(owner->frameGeometry().topRight() + QPoint(OWNER_GAP, 0));
  }
}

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
  table_->expandAll();
  table_->resizeColumnToContents(0);
}

void KeyGuideWindow::hideEvent(QHideEvent* event) {
  if (!event->spontaneous()) rememberPlace();
  QWidget::hideEvent(event);
}

void KeyGuideWindow::rememberPlace() const {
  writeSetting("keyGuide/x", pos().x());
  writeSetting("keyGuide/y", pos().y());
}

QtKeyGuide::QtKeyGuide(OwnerWidget ownerWidget) : ownerWidget_(std::move(ownerWidget)) {}

QtKeyGuide::~QtKeyGuide() = default;

void QtKeyGuide::show(WindowHandle owner, const KeyGuide& guide) {
  QWidget* ownerWidget = ownerWidget_ ? ownerWidget_(owner) : nullptr;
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
  window_->showGuide(guide);
  window_->show();
  window_->raise();
  window_->activateWindow();
}

}  // namespace platform::qt
