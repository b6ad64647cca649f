#pragma once
#include <string>

namespace platform {

// The user's home: HOME when it is absolute, else the account's home from
// the password database (a service or a cron job may run without HOME);
// empty when neither is there. A relative or empty base would put the
// program's files in the working folder or at the root.
std::string homeFolder();

}  // namespace platform
