#pragma once
#include <QImage>
#include <QString>
#include <QVector>

// Writers for the resource file formats. Each takes images whose pixels
// already hold only colours of the given palette (other colours are mapped to
// the nearest entry) and returns false when the file cannot be written.

// A .bmp file: 4 bits per pixel, the 16-entry palette, rows bottom-up.
bool writeBmp4(const QString& path, const QImage& image, const QVector<QRgb>& palette);

// A .ico file with one 16-colour image per entry; fully transparent pixels
// (alpha 0) go to the AND mask.
bool writeIco4(const QString& path, const QVector<QImage>& images, const QVector<QRgb>& palette);

// A monochrome .cur file. Opaque black and white pixels are drawn, alpha 0 is
// transparent.
bool writeCur1(const QString& path, const QImage& image, int hotX, int hotY);
