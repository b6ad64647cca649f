/*
 * Hands the edit to the installed dialog service, and answers as a cancelled dialog without one.
 */
#include "platform/stream_dialog.h"

#include "platform/services.h"

namespace platform {

bool editStreamValues(WindowHandle owner, StreamDialogValues& values, const StreamDialogCheck& check) {
  StreamDialogService* dialogs = services().streamDialogs;
  return dialogs && dialogs->edit(owner, values, check);
}

}  // namespace platform
