#pragma once
#include <memory>

#include <QString>
#include <QTranslator>

#include "platform/translation.h"
#include "platform/ui_language.h"

namespace platform::qt {

// The program's texts and Qt's own (dialog buttons, the file dialog) in one
// language: installs the program's built-in translation and Qt's translation
// files on the application object for as long as it lives, and makes that
// language Qt's default locale. A newer one stands in for an older one until
// it goes (Qt would otherwise fall back to the older for what the newer
// leaves untranslated). Needs a QCoreApplication.
class QtTranslation : public TranslationService {
 public:
  explicit QtTranslation(UiLanguage language);
  ~QtTranslation() override;
  QtTranslation(const QtTranslation&) = delete;
  QtTranslation& operator=(const QtTranslation&) = delete;

  std::string translate(const Text& text) const override;

  UiLanguage language() const override { return language_; }
  // Whether Qt's own translation was found (the system's Qt translations).
  bool hasQtTranslation() const { return qtLoaded_; }

 private:
  void install();
  void uninstall();

  UiLanguage language_;
  QtTranslation* previous_;
  std::unique_ptr<QTranslator> program_;
  std::unique_ptr<QTranslator> qt_;
  bool programLoaded_ = false;
  bool qtLoaded_ = false;
};

// The text in the user's language, for Qt code.
QString localizedString(const Text& text);

}  // namespace platform::qt
