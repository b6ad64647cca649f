/*
 * Builds .bmp, .ico and .cur files byte by byte in memory and writes each in one go. The writers
 * share the same steps: pixels are packed into padded bottom-up rows first, because the headers
 * need their sizes, then the info header, palette and rows are appended in that order. Icons and
 * cursors add a directory in front and a 1-bit mask behind the colour rows. Numbers are stored low
 * byte first, whatever the machine's own order.
 */
#include "image_files.h"

#include <QByteArray>
#include <QFile>
#include <cstdint>

namespace {

void put16(QByteArray& out, uint16_t v) {
  out.append(char(v & 0xFF));
  out.append(char(v >> 8));
}

void put32(QByteArray& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.append(char((v >> (8 * i)) & 0xFF));
}

// Bytes in a row, rounded up to a multiple of four as the formats require: 10 pixels of 4 bits are
// 40 bits, and (40 + 31) / 32 = 2 words, or 8 bytes.
int stride(int width, int bits) { return ((width * bits + 31) / 32) * 4; }

// Compares squared distances in red, green and blue. The largest possible is 3 * 255 * 255 =
// 195075, far below the starting value, so any first entry is accepted. On a tie the lower index
// wins, and alpha is ignored.
int nearest(QRgb c, const QVector<QRgb>& palette) {
  int best = 0;
  int bestDistance = 1 << 30;
  for (int i = 0; i < palette.size(); ++i) {
    const int dr = qRed(c) - qRed(palette[i]);
    const int dg = qGreen(c) - qGreen(palette[i]);
    const int db = qBlue(c) - qBlue(palette[i]);
    const int d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

void putInfoHeader(QByteArray& out, int width, int height, int bits, uint32_t imageSize, uint32_t colours) {
  put32(out, 40);
  put32(out, uint32_t(width));
  // A positive height means the rows are stored bottom-up. Icon and cursor callers pass twice the
  // image height here, to count the mask rows as well.
  put32(out, uint32_t(height));
  put16(out, 1);
  put16(out, uint16_t(bits));
  put32(out, 0);
  put32(out, imageSize);
  put32(out, 0);
  put32(out, 0);
  put32(out, colours);
  put32(out, 0);
}

void putPalette(QByteArray& out, const QVector<QRgb>& palette) {
  for (QRgb c : palette) {
    // Entries are blue, green, red and a zero byte, the reverse of how QRgb is usually read.
    out.append(char(qBlue(c)));
    out.append(char(qGreen(c)));
    out.append(char(qRed(c)));
    out.append(char(0));
  }
}

// 4-bit pixel rows, bottom row first.
QByteArray pixels4(const QImage& image, const QVector<QRgb>& palette) {
  const int w = image.width();
  const int h = image.height();
  // The rows must start as zeros, because pixels are OR-ed in and padding is never written.
  QByteArray rows(stride(w, 4) * h, 0);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint8_t*>(rows.data()) + (h - 1 - y) * stride(w, 4);
    for (int x = 0; x < w; ++x) {
      const QRgb c = image.pixel(x, y);
      // Transparent pixels get index 0. In an icon that entry should be black, so that combining
      // it with the screen under the mask changes nothing.
      const int index = qAlpha(c) == 0 ? 0 : nearest(c, palette);
      // The left pixel of a pair goes in the high four bits.
      row[x / 2] |= uint8_t((x & 1) ? index : index << 4);
    }
  }
  return rows;
}

// 1-bit rows, bottom row first; bit set where pick says so.
template <typename Pick>
QByteArray pixels1(const QImage& image, Pick pick) {
  const int w = image.width();
  const int h = image.height();
  QByteArray rows(stride(w, 1) * h, 0);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint8_t*>(rows.data()) + (h - 1 - y) * stride(w, 1);
    for (int x = 0; x < w; ++x) {
      // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
      if (pick(image.pixel(x, y))) row[x / 8] |= uint8_t(0x80 >> (x % 8));
    }
  }
  return rows;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  // The flush belongs to the result, because a full disk may show only when buffered bytes are
  // really written.
  return f.write(bytes) == bytes.size() && f.flush();
}

}  // namespace

bool writeBmp4(const QString& path, const QImage& image, const QVector<QRgb>& palette) {
  const QByteArray rows = pixels4(image, palette);
  // File header, info header and 16 palette entries make 118 bytes. The palette must hold exactly
  // 16 colours, or the pixels would not start at this offset.
  const uint32_t offset = 14 + 40 + 4 * 16;
  QByteArray out;
  out.append("BM");
  put32(out, offset + uint32_t(rows.size()));
  put32(out, 0);
  put32(out, offset);
  putInfoHeader(out, image.width(), image.height(), 4, uint32_t(rows.size()), 16);
  putPalette(out, palette);
  out.append(rows);
  return writeFile(path, out);
}

bool writeIco4(const QString& path, const QVector<QImage>& images, const QVector<QRgb>& palette) {
  QByteArray directory;
  QByteArray data;
  put16(directory, 0);
  put16(directory, 1);
  put16(directory, uint16_t(images.size()));
  // Image data begins after the 6-byte header and one 16-byte entry per image. With two images the
  // first starts at 38; a 32x32 image takes 40 + 64 + 512 + 128 = 744 bytes, so the second starts
  // at 782.
  uint32_t offset = 6 + 16 * uint32_t(images.size());
  for (const QImage& image : images) {
    QByteArray entry;
    const QByteArray colour = pixels4(image, palette);
    const QByteArray mask = pixels1(image, [](QRgb c) { return qAlpha(c) == 0; });
    putInfoHeader(entry, image.width(), 2 * image.height(), 4, uint32_t(colour.size() + mask.size()), 0);
    putPalette(entry, palette);
    entry.append(colour);
    entry.append(mask);

    // Width and height have one byte each; 256 becomes 0, which the format reads as 256.
    directory.append(char(image.width()));
    directory.append(char(image.height()));
    directory.append(char(16));
    directory.append(char(0));
    put16(directory, 1);
    put16(directory, 4);
    put32(directory, uint32_t(entry.size()));
    put32(directory, offset);
    offset += uint32_t(entry.size());
    data.append(entry);
  }
  return writeFile(path, directory + data);
}

bool writeCur1(const QString& path, const QImage& image, int hotX, int hotY) {
  // XOR bit 1 paints white (index 1); AND bit 1 keeps the screen.
  const QByteArray colour = pixels1(image, [](QRgb c) { return qAlpha(c) != 0 && qGray(c) >= 128; });
  const QByteArray mask = pixels1(image, [](QRgb c) { return qAlpha(c) == 0; });
  QByteArray entry;
  putInfoHeader(entry, image.width(), 2 * image.height(), 1, uint32_t(colour.size() + mask.size()), 0);
  // Black must be entry 0 and white entry 1, to agree with the bits chosen above.
  putPalette(entry, {qRgb(0, 0, 0), qRgb(255, 255, 255)});
  entry.append(colour);
  entry.append(mask);

  QByteArray out;
  put16(out, 0);
  // Type 2 marks a cursor, whose entry holds the hot spot where an icon has its planes and bit
  // count.
  put16(out, 2);
  put16(out, 1);
  out.append(char(image.width()));
  out.append(char(image.height()));
  out.append(char(2));
  out.append(char(0));
  put16(out, uint16_t(hotX));
  put16(out, uint16_t(hotY));
  put32(out, uint32_t(entry.size()));
  put32(out, 6 + 16);
  out.append(entry);
  return writeFile(path, out);
}
