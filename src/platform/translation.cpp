#include "platform/translation.h"

namespace platform {
namespace {
TranslationService* g_translation = nullptr;
}

TranslationService* translationService() { return g_translation; }
void setTranslationService(TranslationService* service) { g_translation = service; }

std::string localized(const Text& text) { return g_translation ? g_translation->translate(text) : text.source; }

}  // namespace platform
