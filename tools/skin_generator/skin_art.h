#pragma once
#include <QImage>
#include <QVector>

// The 16 greys of the skins, black (0) to white (15).
QVector<QRgb> greyPalette();

// The 615x240 panel; lit draws every box filled and every side button pressed.
QImage drawSkin(bool lit);
