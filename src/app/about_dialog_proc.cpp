#include "app/window_procedure.h"

DialogOutcome AboutDialogProc(DialogMessage message, uint32_t wParam) {
  DialogOutcome outcome;
  if (message == WM_INITDIALOG) {
    outcome.handled = true;  // the default focus goes to OK
  } else if (message == WM_DIALOG_COMMAND) {
    const int id = static_cast<int>(wParam & 0xFFFF);
    if (id == IDOK || id == IDCANCEL) {
      outcome.handled = true;
      outcome.endDialog = true;
      outcome.endValue = id;
    }
  }
  return outcome;
}
