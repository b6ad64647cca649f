#include "platform/translation.h"

#include "platform/services.h"

namespace platform {

std::string localized(const Text& text) {
  TranslationService* translation = services().translation;
  return translation ? translation->translate(text) : text.source;
}

UiLanguage uiLanguage() {
  TranslationService* translation = services().translation;
  return translation ? translation->language() : UiLanguage::Japanese;
}

}  // namespace platform
