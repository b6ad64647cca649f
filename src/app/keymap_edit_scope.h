#pragma once

#include "app/keymap_edits.h"

// An editing message as a scope of g_app's edits; nothing without them. The
// application may be gone at the end (Exit).
class KeymapEditScope {
 public:
  explicit KeymapEditScope(KeymapEdits::Scope scope = KeymapEdits::Scope::EDIT);
  ~KeymapEditScope();
  KeymapEditScope(const KeymapEditScope&) = delete;
  KeymapEditScope& operator=(const KeymapEditScope&) = delete;
};
