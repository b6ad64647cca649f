#pragma once
#include <functional>

namespace platform {

// The languages the program speaks: Japanese, its source language, and
// English for everybody else.
enum class UiLanguage { Japanese, English };

// Reads one environment variable; nullptr when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// The language of the user's messages, as gettext programs pick theirs: the
// locale is the first set of LC_ALL, LC_MESSAGES and LANG; unless that is C
// or POSIX, LANGUAGE (a ":" list, the first language we have wins) overrides
// it. English wherever Japanese is not asked for.
UiLanguage uiLanguageFromEnvironment(const EnvironmentLookup& lookup);

// The process environment.
UiLanguage uiLanguageFromEnvironment();

}  // namespace platform
