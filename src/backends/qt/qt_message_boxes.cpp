/*
 * Shows a message box request as a modal QMessageBox and turns the pressed button into a MESSAGE_
 * code. The parent comes from the stored lookup and is activated again after the box closes.
 */
#include "backends/qt/qt_message_boxes.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace platform::qt {

QtMessageBoxes::QtMessageBoxes(OwnerWidget ownerWidget) : ownerWidget_(std::move(ownerWidget)) {}

QtMessageBoxes::~QtMessageBoxes() = default;

int QtMessageBoxes::show(const MessageBoxRequest& request) {
  QWidget* parent = ownerWidget_ ? ownerWidget_(request.owner) : nullptr;
  // Both icon kinds are the one warning triangle.
  QMessageBox box(QMessageBox::Warning, QString::fromUtf8(request.caption), QString::fromUtf8(request.text),
                  QMessageBox::NoButton, parent);
  // Otherwise Qt guesses the format, and a text that looks like markup would be shown as rich
  // text.
  box.setTextFormat(Qt::PlainText);
  if (request.buttons == MessageButtons::YesNoCancel) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // defaultButton counts from 0: 1 is No, and any other value falls to Yes.
    box.setDefaultButton(request.defaultButton == 1 ? QMessageBox::No : QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
  } else {
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
  }
  // The owner may be destroyed while exec handles events.
  const QPointer<QWidget> owner = parent;
  box.exec();
  // Without a window manager nobody hands the keyboard back to the owner.
  if (owner && owner->window()->isVisible()) {
    owner->window()->activateWindow();
    owner->window()->raise();
  }
  switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Yes: return MESSAGE_YES;
    case QMessageBox::No: return MESSAGE_NO;
    case QMessageBox::Ok: return MESSAGE_OK;
    // Cancel itself lands here too, as does a box that ended without a known button.
    default: return request.buttons == MessageButtons::Ok ? MESSAGE_OK : MESSAGE_CANCEL;
  }
}

}  // namespace platform::qt
