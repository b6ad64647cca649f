#pragma once
#include <functional>
#include <memory>

#include <QPointer>
#include <QWidget>

#include "platform/key_guide.h"

class QTreeWidget;

namespace platform::qt {

// The key guide as a table: a heading line for each section, then one line
// per key with what it does. A window of its own beside the editor, never
// modal; where it was is remembered (settings "keyGuide/x", "keyGuide/y")
// when it closes, by itself or with the editor. Closing only hides it.
class KeyGuideWindow : public QWidget {
  Q_OBJECT

 public:
  explicit KeyGuideWindow(QWidget* owner);
  ~KeyGuideWindow() override;

  void showGuide(const KeyGuide& guide);
  QTreeWidget& table() { return *table_; }

 protected:
  void hideEvent(QHideEvent* event) override;
  // F1-F12 still choose the editor's bank while the guide has the keyboard;
  // Escape closes the guide.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void rememberPlace() const;
  // Sized to show every line without scrolling, as far as the screen allows.
  void fitToRows();

  QTreeWidget* table_;
  QRect placeBeside_;  // the owner, until the first guide places the window beside it
};

// The key guide service on Qt: one KeyGuideWindow, made on the first show
// and shown again and raised by every later one. It belongs to the editor
// window it was opened from and goes with it; a later editor window gets a
// new one, where the last one was.
class QtKeyGuide : public KeyGuideService {
 public:
  // ownerWidget gives the widget of a main window (nullptr: no owner).
  using OwnerWidget = std::function<QWidget*(WindowHandle)>;
  explicit QtKeyGuide(OwnerWidget ownerWidget = {});
  ~QtKeyGuide() override;

  void show(WindowHandle owner, const KeyGuide& guide) override;

  // The window while it exists.
  KeyGuideWindow* window() const { return window_; }

 private:
  OwnerWidget ownerWidget_;
  QPointer<KeyGuideWindow> window_;
  std::unique_ptr<KeyGuideWindow> ownerless_;  // the window when it has no owner to go with
};

}  // namespace platform::qt
