#pragma once
#include <functional>

#include <QDialog>
#include <QIcon>

namespace platform::qt {

// The About box: the program's icon, a copyright line, an address, the
// program's version and OK.
// OK and Enter give command 1, Escape and the close box command 2; the
// procedure says whether that ends the dialog and with which value.
class AboutDialog : public QDialog {
  Q_OBJECT

 public:
  struct Outcome {
    bool endDialog = false;
    int endValue = 0;
  };
  using Procedure = std::function<Outcome(int commandId)>;

  AboutDialog(QWidget* owner, Procedure procedure);
  ~AboutDialog() override;

  void reject() override;

 private:
  void command(int id);

  Procedure procedure_;
};

// Icon 107 at the given size, or a null icon when the resource is missing.
QIcon programIcon();

}  // namespace platform::qt
