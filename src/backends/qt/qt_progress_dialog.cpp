#include "backends/qt/qt_progress_dialog.h"

#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

#include "platform/background_job.h"

namespace platform::qt {
namespace {
constexpr int POLL_MS = 30;
}

QtProgressDialogs::QtProgressDialogs(OwnerWidget ownerWidget) : ownerWidget_(std::move(ownerWidget)) {}

QtProgressDialogs::~QtProgressDialogs() = default;

void QtProgressDialogs::run(const ProgressRequest& request, const std::function<void(ProgressReporter&)>& work) {
  QWidget* parent = ownerWidget_ ? ownerWidget_(request.owner) : nullptr;
  QProgressDialog dialog(parent);
  dialog.setWindowTitle(QString::fromUtf8(request.caption));
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.setRange(0, 100);
  dialog.setMinimumDuration(0);
  dialog.setMinimumWidth(420);
  // The dialog closes when the work ends, not when Cancel is pressed.
  dialog.setAutoClose(false);
  dialog.setAutoReset(false);

  BackgroundJob job;
  QEventLoop loop;
  QObject::connect(&dialog, &QProgressDialog::canceled, [&] {
    job.cancel();
    dialog.setLabelText(dialog.labelText());  // keeps showing until the work stops
    dialog.show();
  });
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    job.runPosted();
    dialog.setLabelText(QString::fromStdString(job.step()));
    dialog.setValue(job.percent());
    if (job.finished()) loop.quit();
  });
  job.start(work);
  dialog.show();
  timer.start(POLL_MS);
  loop.exec();
  timer.stop();
  job.finish();
  const QPointer<QWidget> owner = parent;
  dialog.hide();
  // Without a window manager nobody hands the keyboard back to the owner.
  if (owner && owner->window()->isVisible()) {
    owner->window()->activateWindow();
    owner->window()->raise();
  }
}

}  // namespace platform::qt
