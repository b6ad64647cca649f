#pragma once
#include <cstddef>

#include "platform/ui_language.h"

namespace platform::qt {

// A compiled translation (.qm) built into the program.
struct EmbeddedTranslation {
  const unsigned char* data = nullptr;
  size_t size = 0;
};

// Made at build time from translations/velvamix_*.ts.
EmbeddedTranslation embeddedTranslation(UiLanguage language);

}  // namespace platform::qt
