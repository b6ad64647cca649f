#pragma once
#include <string>

// $XDG_DATA_HOME/velvamix/sub, or $HOME/.local/share/velvamix/sub when
// XDG_DATA_HOME is unset or not absolute (relative ones are to be ignored).
// noHome stands in for $HOME when that is unset or empty.
std::string dataFolder(const std::string& sub, const std::string& noHome);
