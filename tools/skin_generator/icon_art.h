#pragma once
#include <QImage>
#include <QVector>

// The standard 16-colour icon palette.
QVector<QRgb> iconPalette();

// The program icon at 32x32 or 16x16 (transparent outside the picture).
QImage drawIcon(int size);

// The waste bin shown while a dragged clip would be deleted: 32x32, black and
// white, transparent elsewhere; its hot spot is the top-left pixel.
QImage drawDeleteCursor();
