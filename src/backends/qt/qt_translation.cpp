/*
 * Switches the program's and Qt's own texts to one language for as long as a QtTranslation lives.
 * Objects nest: a new one takes the previous one's translators out and puts its own in, and its
 * destructor reverses this. g_active is the innermost object, so they must be destroyed in reverse
 * order of creation.
 */
#include "backends/qt/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

#include "backends/qt/embedded_translations.h"

namespace platform::qt {
namespace {

QtTranslation* g_active = nullptr;

QLocale localeOf(UiLanguage language) {
  return language == UiLanguage::Japanese ? QLocale(QLocale::Japanese, QLocale::Japan)
                                          : QLocale(QLocale::English, QLocale::UnitedStates);
}

}  // namespace

QtTranslation::QtTranslation(UiLanguage language)
    : language_(language),
      previous_(g_active),
      program_(std::make_unique<QTranslator>()),
      qt_(std::make_unique<QTranslator>()) {
  const EmbeddedTranslation embedded = embeddedTranslation(language);
  // QTranslator does not copy the data, so the embedded bytes must outlive it.
  programLoaded_ = embedded.data && program_->load(embedded.data, static_cast<int>(embedded.size));
  qtLoaded_ = qt_->load(localeOf(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  // The previous translators go first, so that texts missing here do not come out in the other
  // language.
  if (previous_) previous_->uninstall();
  install();
  g_active = this;
}

QtTranslation::~QtTranslation() {
  uninstall();
  g_active = previous_;
  if (previous_) previous_->install();
}

void QtTranslation::install() {
  QLocale::setDefault(localeOf(language_));
  // Qt searches the translator installed last first, so its own texts come before the program's.
  if (programLoaded_) QCoreApplication::installTranslator(program_.get());
  if (qtLoaded_) QCoreApplication::installTranslator(qt_.get());
}

void QtTranslation::uninstall() {
  // Removing one that was never installed does nothing, so the loaded flags need no check.
  QCoreApplication::removeTranslator(qt_.get());
  QCoreApplication::removeTranslator(program_.get());
}

std::string QtTranslation::translate(const Text& text) const {
  return QCoreApplication::translate(text.context, text.source).toStdString();
}

QString localizedString(const Text& text) { return QString::fromStdString(localized(text)); }

}  // namespace platform::qt
