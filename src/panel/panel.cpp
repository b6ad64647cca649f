#include "panel/panel.h"

Panel::Panel(EditorHost& host) : host_(host) {}

// The skins belong to the program's resources; nothing to free.
Panel::~Panel() = default;
