#pragma once
#include <string>

// $XDG_DATA_HOME/velvamix/sub, or $HOME/.local/share/velvamix/sub when
// XDG_DATA_HOME is unset or not absolute (relative ones are to be ignored).
// Without an absolute HOME the account's home is used; noHome stands in
// only when the account has none.
std::string dataFolder(const std::string& sub, const std::string& noHome);
