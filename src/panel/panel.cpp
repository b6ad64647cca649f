#include "panel/panel.h"

Panel::Panel() = default;
Panel::~Panel() = default;

int Panel::requestRepaint(int, int, int, int) { return 1; }
int Panel::repaintAll() { return requestRepaint(0, 0, 640, 260); }
