/*
 * Ties a begin and end pair of the keymap's edits to an object's lifetime.
 */
#include "app/keymap_edit_scope.h"

#include "app/application.h"
#include "app/globals.h"

KeymapEditScope::KeymapEditScope(KeymapEdits::Scope scope) {
  if (g_app && g_app->edits) g_app->edits->begin(scope);
}

KeymapEditScope::~KeymapEditScope() {
  if (g_app && g_app->edits) g_app->edits->end();
}
