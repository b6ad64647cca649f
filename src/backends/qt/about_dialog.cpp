/*
 * Builds the program's icon from embedded resources and lays out the About box, whose positions
 * are given in dialog units and turned into pixels. The button and reject() both lead to
 * command(), which alone calls done(), so the stored procedure decides each way out.
 */
#include "backends/qt/about_dialog.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>

#include "backends/qt/qt_translation.h"
#include "resources/resources.h"

namespace platform::qt {
namespace {

// Dialog units of the 8-point system font, in pixels.
int dluX(int units) { return units * 7 / 4; }
int dluY(int units) { return units * 2; }

// Each value is truncated to whole pixels on its own, so a right edge can fall a pixel short: x 29
// and width 165 give 50 + 288 = 338, while dluX(194) is 339.
QRect dluRect(int x, int y, int width, int height) { return QRect(dluX(x), dluY(y), dluX(width), dluY(height)); }

}  // namespace

// Gathers the images of both resources into one QIcon, which then picks by size. A missing
// resource is skipped and the other still counts.
QIcon programIcon() {
  QIcon icon;
  for (int id : {ICON_PROGRAM, ICON_PROGRAM_SMALL}) {
    const ResourceData* resource = findResource(id);
    if (!resource) continue;
    // fromRawData() does not copy, so the resource's bytes must stay in place while the reader
    // works on them.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(resource->data),
                                               static_cast<qsizetype>(resource->size));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "ICO");
    // At least one read is tried even when the reader reports no count; an image that fails to
    // decode is left out.
    for (int i = 0; i < std::max(1, reader.imageCount()); ++i) {
      if (i > 0 && !reader.jumpToNextImage()) break;
      const QImage image = reader.read();
      if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    }
  }
  return icon;
}

AboutDialog::AboutDialog(QWidget* owner, Procedure procedure) : QDialog(owner), procedure_(std::move(procedure)) {
  setWindowTitle(localizedString(VELVAMIX_TEXT("AboutBox", "Version Info.")));
  setModal(true);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(dluX(194), dluY(41));

  auto* icon = new QLabel(this);
  icon->setGeometry(dluRect(5, 5, 20, 20));
  icon->setPixmap(programIcon().pixmap(32, 32));

  auto* copyright = new QLabel(localizedString(VELVAMIX_TEXT("AboutBox", "Copyright (C) 2026 the Velvamix developers")), this);
  copyright->setGeometry(dluRect(29, 6, 165, 10));

  auto* address = new QLabel(QStringLiteral("https://velvamix.example.org/"), this);
  address->setGeometry(dluRect(29, 16, 120, 10));

  // Under the address, left of OK.
  auto* version = new QLabel(
      localizedString(VELVAMIX_TEXT("AboutBox", "バージョン %1")).arg(QString::fromLatin1(programVersion())), this);
  version->setObjectName(QStringLiteral("version"));
  version->setGeometry(dluRect(29, 26, 125, 10));

  auto* ok = new QPushButton(localizedString(VELVAMIX_TEXT("AboutBox", "OK")), this);
  ok->setObjectName(QStringLiteral("ok"));
  ok->setGeometry(dluRect(160, 25, 30, 13));
  ok->setDefault(true);
  ok->setAutoDefault(true);
  ok->setFocus();
  connect(ok, &QPushButton::clicked, this, [this] { command(1); });
}

AboutDialog::~AboutDialog() = default;

// The base class would close the dialog here; going through command() lets the procedure keep it
// open.
void AboutDialog::reject() { command(2); }

void AboutDialog::command(int id) {
  // Without a procedure every command ends the dialog with its own id, so OK gives 1.
  const Outcome outcome = procedure_ ? procedure_(id) : Outcome{true, id};
  if (outcome.endDialog) done(outcome.endValue);
}

}  // namespace platform::qt
