/*
 * Asks for a list entry or a number with QInputDialog's ready-made modal calls. Both methods look
 * up the parent from the owner handle, convert the UTF-8 texts and report a cancel apart from any
 * real answer: -1 for the list, no value for the number.
 */
#include "backends/qt/qt_list_dialog.h"

#include <QInputDialog>
#include <QStringList>

namespace platform::qt {
namespace {

QString fromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

QtListDialogs::QtListDialogs(OwnerWidget ownerWidget) : ownerWidget_(std::move(ownerWidget)) {}
QtListDialogs::~QtListDialogs() = default;

int QtListDialogs::chooseItem(WindowHandle owner, const std::string& title, const std::string& prompt,
                              const std::vector<std::string>& items, int initial) {
  QStringList list;
  for (const std::string& item : items) list << fromUtf8(item);
  bool ok = false;
  // A negative initial starts on the first item. The list is not editable, so the answer is one of
  // the items.
  const QString chosen = QInputDialog::getItem(ownerWidget_ ? ownerWidget_(owner) : nullptr, fromUtf8(title),
                                               fromUtf8(prompt), list, initial < 0 ? 0 : initial, false, &ok);
  // The dialog returns the text, not its position; the index is that of the first item with this
  // text.
  return ok ? static_cast<int>(list.indexOf(chosen)) : -1;
}

std::optional<int> QtListDialogs::chooseNumber(WindowHandle owner, const std::string& title, const std::string& prompt,
                                               int initial, int lowest, int highest) {
  bool ok = false;
  // The spin box takes only digits within the range.
  const int chosen = QInputDialog::getInt(ownerWidget_ ? ownerWidget_(owner) : nullptr, fromUtf8(title),
                                          fromUtf8(prompt), initial, lowest, highest, 1, &ok);
  if (!ok) return std::nullopt;
  return chosen;
}

}  // namespace platform::qt
