/*
 * Shows a list choice and a progress dialog with Qt. For progress, the work runs on a thread of
 * its own and writes only atomics in a SharedReport; a timer on the calling thread polls them to
 * move the bar and to end the local event loop.
 */
#include "platform/qt/qt_editor_dialogs.h"

#include <atomic>
#include <thread>

#include <QEventLoop>
#include <QInputDialog>
#include <QProgressDialog>
#include <QStringList>
#include <QTimer>

namespace platform::qt {
namespace {

QString fromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Written by the work's thread, read by the dialog's timer.
class SharedReport : public ProgressReport {
 public:
  void progress(uint64_t done, uint64_t total) override {
    // Stored before total_, while the timer reads total_ first: once it sees a total, a matching
    // or newer count is there.
    done_.store(done);
    total_.store(total);
  }
  bool cancelled() const override { return cancelled_.load(); }

  std::atomic<uint64_t> done_{0};
  std::atomic<uint64_t> total_{0};
  std::atomic<bool> cancelled_{false};
  std::atomic<bool> finished_{false};
};

}  // namespace

QtEditorDialogs::QtEditorDialogs(OwnerWidget ownerWidget) : ownerWidget_(std::move(ownerWidget)) {}
QtEditorDialogs::~QtEditorDialogs() = default;

int QtEditorDialogs::chooseItem(WindowHandle owner, const std::string& title, const std::string& prompt,
                                const std::vector<std::string>& items, int initial) {
  QStringList list;
  for (const std::string& item : items) list << fromUtf8(item);
  bool ok = false;
  // The list is not editable (the false), so an accepted text is one of the items; cancelling
  // gives -1.
  const QString chosen = QInputDialog::getItem(ownerWidget_ ? ownerWidget_(owner) : nullptr, fromUtf8(title),
                                               fromUtf8(prompt), list, initial < 0 ? 0 : initial, false, &ok);
  return ok ? static_cast<int>(list.indexOf(chosen)) : -1;
}

void QtEditorDialogs::runWithProgress(WindowHandle owner, const std::string& title, const std::string& text,
                                      const std::function<void(ProgressReport&)>& work) {
  SharedReport report;
  QProgressDialog dialog(fromUtf8(text), QStringLiteral("Cancel"), 0, 1000, ownerWidget_ ? ownerWidget_(owner) : nullptr);
  dialog.setWindowTitle(fromUtf8(title));
  dialog.setWindowModality(Qt::WindowModal);
  // Without these two the dialog would reset and hide itself on reaching 1000, though the work may
  // still be running.
  dialog.setAutoClose(false);
  dialog.setAutoReset(false);
  dialog.setMinimumDuration(0);
  dialog.setValue(0);
  QEventLoop loop;
  // Cancel only raises the flag; the loop runs on until the work has returned.
  QObject::connect(&dialog, &QProgressDialog::canceled, [&report] { report.cancelled_.store(true); });
  QTimer timer;
  timer.setInterval(50);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    const uint64_t total = report.total_.load();
    // In thousandths, the dialog's range: 3 of 8 gives 375. A total of 0 leaves the bar alone.
    if (total > 0) dialog.setValue(static_cast<int>(report.done_.load() * 1000 / total));
    if (report.finished_.load()) loop.quit();
  });
  std::thread worker([&] {
    work(report);
    report.finished_.store(true);
  });
  timer.start();
  dialog.show();
  loop.exec();
  // The thread uses report and work by reference, so it must end before they go; destroying a
  // joinable std::thread would also terminate the program.
  worker.join();
}

}  // namespace platform::qt
