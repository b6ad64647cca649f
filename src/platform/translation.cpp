/*
 * Looks up the translation service on each call; without one, texts stay in their Japanese source
 * form.
 */
#include "platform/translation.h"

#include "platform/services.h"

namespace platform {

std::string localized(const Text& text) {
  TranslationService* translation = services().translation;
  return translation ? translation->translate(text) : text.source;
}

std::string localized(const Text& text, std::initializer_list<std::string> arguments) {
  std::string out = localized(text);
  int number = 1;
  for (const std::string& argument : arguments) {
    const std::string mark = "%" + std::to_string(number++);
    // The number advances even when a mark is absent: the second argument fills %2 whether or not
    // %1 was found.
    if (const size_t at = out.find(mark); at != std::string::npos) out.replace(at, mark.size(), argument);
  }
  return out;
}

UiLanguage uiLanguage() {
  TranslationService* translation = services().translation;
  return translation ? translation->language() : UiLanguage::Japanese;
}

}  // namespace platform
