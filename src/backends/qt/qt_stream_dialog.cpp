/*
 * Lets the user edit the stream settings in a modal form built anew for each call. The widgets are
 * filled from values; pressing OK gathers them into a separate copy and passes that to the
 * caller's check. A reason returned by the check is shown in the form, which stays open, and an
 * empty one closes it. The caller's values change only after an accepted dialog, so a cancel
 * leaves them as they were.
 */
#include "backends/qt/qt_stream_dialog.h"

#include <iterator>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "backends/qt/qt_translation.h"
#include "platform/translation.h"

namespace platform::qt {
namespace {

// Must stay in the order of the size entries added in edit, since a position here is used as the
// combo box index.
constexpr int WIDTHS[] = {320, 640, 1280};
constexpr int LOWEST_KBPS = 100;
constexpr int HIGHEST_KBPS = 50000;

QString fromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

QtStreamDialogs::QtStreamDialogs(OwnerWidget ownerWidget) : ownerWidget_(std::move(ownerWidget)) {}
QtStreamDialogs::~QtStreamDialogs() = default;

bool QtStreamDialogs::edit(WindowHandle owner, StreamDialogValues& values, const StreamDialogCheck& check) {
  QDialog dialog(ownerWidget_ ? ownerWidget_(owner) : nullptr);
  dialog.setWindowTitle(localizedString(VELVAMIX_TEXT("StreamDialog", "配信")));

  // The widgets are created without a parent; the dialog takes them over once its layout holds
  // them, and deletes them with itself.
  auto* url = new QLineEdit(fromUtf8(values.url));
  url->setObjectName(QStringLiteral("url"));
  url->setPlaceholderText(QStringLiteral("rtmp://host/app/key"));
  url->setMinimumWidth(360);

  auto* size = new QComboBox;
  size->setObjectName(QStringLiteral("size"));
  size->addItem(localizedString(VELVAMIX_TEXT("StreamDialog", "320×240 (ミックスのまま)")), 320);
  size->addItem(QStringLiteral("640×480"), 640);
  size->addItem(QStringLiteral("1280×960"), 1280);
  // Stands when the stored width is not in the list: 800 matches nothing and shows as 640×480,
  // while 1280 moves the index to 2.
  size->setCurrentIndex(1);
  for (int i = 0; i < static_cast<int>(std::size(WIDTHS)); ++i)
    if (WIDTHS[i] == values.width) size->setCurrentIndex(i);

  auto* rate = new QComboBox;
  rate->setObjectName(QStringLiteral("rate"));
  rate->addItem(localizedString(VELVAMIX_TEXT("StreamDialog", "演奏と同じ")));
  rate->addItem(localizedString(VELVAMIX_TEXT("StreamDialog", "30 fps")));
  // The entry's position carries the meaning, 0 for the performance's own rate, and current reads
  // it back the same way.
  rate->setCurrentIndex(values.performanceRate ? 0 : 1);

  auto* kbps = new QSpinBox;
  kbps->setObjectName(QStringLiteral("kbps"));
  // Set before the value, because the spin box forces a value into its present range, at first 0
  // to 99. A stored 50 shows as 100.
  kbps->setRange(LOWEST_KBPS, HIGHEST_KBPS);
  kbps->setSingleStep(100);
  kbps->setSuffix(QStringLiteral(" kbit/s"));
  kbps->setValue(values.videoKbps);

  auto* every = new QCheckBox(localizedString(VELVAMIX_TEXT("StreamDialog", "演奏を毎回配信する")));
  every->setObjectName(QStringLiteral("every"));
  every->setChecked(values.everyPerformance);

  auto* problem = new QLabel;
  problem->setObjectName(QStringLiteral("problem"));
  problem->setWordWrap(true);
  // Hidden until a check fails, so it takes no room in the layout before that.
  problem->hide();

  auto* form = new QFormLayout;
  form->addRow(localizedString(VELVAMIX_TEXT("StreamDialog", "URL:")), url);
  form->addRow(localizedString(VELVAMIX_TEXT("StreamDialog", "サイズ:")), size);
  form->addRow(localizedString(VELVAMIX_TEXT("StreamDialog", "フレームレート:")), rate);
  form->addRow(localizedString(VELVAMIX_TEXT("StreamDialog", "映像ビットレート:")), kbps);
  form->addRow(every);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(form);
  layout->addWidget(problem);
  layout->addWidget(buttons);

  StreamDialogValues edited = values;
  // Reads the widgets back into a fresh record; the width comes from the number stored with the
  // size entry, not from its text.
  auto current = [&] {
    StreamDialogValues now;
    now.url = url->text().trimmed().toStdString();
    now.width = size->currentData().toInt();
    now.performanceRate = rate->currentIndex() == 0;
    now.videoKbps = kbps->value();
    now.everyPerformance = every->isChecked();
    return now;
  };
  // OK is not tied to accept directly, so a refused entry can keep the dialog open. The captured
  // locals outlive the connection's use, as exec runs within this function.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    edited = current();
    // Without a check every entry is accepted.
    const std::string why = check ? check(edited) : std::string();
    if (why.empty()) {
      dialog.accept();
      return;
    }
    problem->setText(fromUtf8(why));
    problem->show();
    url->setFocus();
  });
  // Cancel closes the dialog without asking the check.
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  if (dialog.exec() != QDialog::Accepted) return false;
  values = edited;
  return true;
}

}  // namespace platform::qt
