/*
 * Closes the about box on OK or Cancel, returning the pressed button's id; other commands keep the
 * default outcome.
 */
#include "app/window_procedure.h"

platform::DialogOutcome AboutDialogProc(platform::DialogMessage message, uint32_t wParam) {
  platform::DialogOutcome outcome;
  if (message == platform::WM_INITDIALOG) {
    outcome.handled = true;  // the default focus goes to OK
  } else if (message == platform::WM_DIALOG_COMMAND) {
    // The id is the low 16 bits, so 0x00010002 gives 2.
    const int id = static_cast<int>(wParam & 0xFFFF);
    if (id == platform::IDOK || id == platform::IDCANCEL) {
      outcome.handled = true;
      outcome.endDialog = true;
      outcome.endValue = id;
    }
  }
  return outcome;
}
