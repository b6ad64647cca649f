#include "panel/panel.h"

Panel::Panel() = default;

// The skins belong to the program's resources; nothing to free.
Panel::~Panel() = default;
