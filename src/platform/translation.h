#pragma once
#include <initializer_list>
#include <string>

#include "platform/ui_language.h"

namespace platform {

// A text the program shows, as written in its source (the Japanese form),
// with the context that groups it for the translators.
struct Text {
  const char* context;
  const char* source;
};

}  // namespace platform

// The one way to write a shown text: the translation update (lupdate) finds
// every use of this macro and puts the text into the translation files.
#define VELVAMIX_TEXT(context, sourceText) (::platform::Text{context, sourceText})

namespace platform {

// Turns source texts into the user's language.
class TranslationService {
 public:
  virtual ~TranslationService() = default;
  // UTF-8; the source text itself when the language has no other form.
  virtual std::string translate(const Text& text) const = 0;
  // The language the texts come out in; a service that leaves them as they
  // are shows the source language.
  virtual UiLanguage language() const { return UiLanguage::Japanese; }
};

// The text in the user's language, through the service in force.
std::string localized(const Text& text);
// The same with %1, %2, ... put in, wherever the translation has them.
std::string localized(const Text& text, std::initializer_list<std::string> arguments);

// The language of the service in force: what the program's texts and
// pictures are shown in. Japanese, the source language, without one.
UiLanguage uiLanguage();

}  // namespace platform
