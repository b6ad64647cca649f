/*
 * Hands the folder to the installed desktop service; without one, && stops before the call.
 */
#include "platform/desktop_service.h"

#include "platform/services.h"

namespace platform {

bool openFolder(const std::string& folder) {
  DesktopService* desktop = services().desktop;
  return desktop && desktop->openFolder(folder);
}

}  // namespace platform
