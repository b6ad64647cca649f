/*
 * Passes list and number choices to the list dialog service in services(), and answers as if
 * cancelled when there is none. A chosen index goes back unchecked, while a number is held to its
 * range.
 */
#include "platform/list_dialog.h"

#include "platform/services.h"

namespace platform {

int chooseItem(WindowHandle owner, const std::string& title, const std::string& prompt,
               const std::vector<std::string>& items, int initial) {
  ListDialogService* dialogs = services().listDialogs;
  return dialogs ? dialogs->chooseItem(owner, title, prompt, items, initial) : -1;
}

std::optional<int> chooseNumber(WindowHandle owner, const std::string& title, const std::string& prompt, int initial,
                                int lowest, int highest) {
  ListDialogService* dialogs = services().listDialogs;
  if (!dialogs) return std::nullopt;
  const std::optional<int> chosen = dialogs->chooseNumber(owner, title, prompt, initial, lowest, highest);
  // Whatever a dialog lets through, the caller gets only a number in range.
  if (chosen && (*chosen < lowest || *chosen > highest)) return std::nullopt;
  // Both bounds count as in range. With 1 to 10, an answer of 11 has already become nothing rather
  // than being pulled back to 10.
  return chosen;
}

}  // namespace platform
