#include "platform/ui_language.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
namespace {

// The language of one locale or LANGUAGE entry ("ja_JP.UTF-8", "en", "fr"),
// if it is one we have.
std::optional<UiLanguage> languageOf(std::string_view name) {
  const size_t end = name.find_first_of("_.@");
  const std::string_view code = name.substr(0, end);
  if (code == "ja") return UiLanguage::Japanese;
  if (code == "en") return UiLanguage::English;
  return std::nullopt;
}

bool isSet(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

UiLanguage uiLanguageFromEnvironment(const EnvironmentLookup& lookup) {
  const char* locale = nullptr;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = lookup(name);
    if (isSet(value)) {
      locale = value;
      break;
    }
  }
  // With no locale, or the C one, gettext ignores LANGUAGE; so do we.
  if (!isSet(locale)) return UiLanguage::English;
  const std::string_view localeName(locale);
  if (localeName == "C" || localeName.starts_with("C.") || localeName == "POSIX") return UiLanguage::English;

  if (const char* list = lookup("LANGUAGE"); isSet(list)) {
    std::string_view rest(list);
    while (!rest.empty()) {
      const size_t colon = rest.find(':');
      if (const auto language = languageOf(rest.substr(0, colon))) return *language;
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
    return UiLanguage::English;  // none of ours: gettext shows its fallback too
  }
  return languageOf(localeName).value_or(UiLanguage::English);
}

UiLanguage uiLanguageFromEnvironment() {
  return uiLanguageFromEnvironment([](const char* name) { return std::getenv(name); });
}

}  // namespace platform
