#pragma once

class KeymapHooks;

// How the application's keymap reaches the thumbnails, the panel's repaint
// requests and the pointer of the main window. Stateless; every call does
// nothing when the object it needs is missing.
KeymapHooks& editorHooks();
