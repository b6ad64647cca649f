#pragma once
#include <QImage>
#include <QVector>

// The 16 greys of the skins, black (0) to white (15).
QVector<QRgb> greyPalette();

// Whose legends the keyboard picture shows: a Japanese 106/109-key keyboard's
// or a US 101/104-key keyboard's, on the same keys.
enum class KeyLegends { Japanese, Us };

// The 615x240 panel; lit draws every box filled and every side button pressed.
QImage drawSkin(bool lit, KeyLegends legends);
