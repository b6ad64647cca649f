// Writes the program's icon (resource 107) as PNG files for the desktop's
// icon theme, one per size the icon holds.
//
//   velvamix-icon-png OUTPUT_DIR     writes velvamix-32.png, velvamix-16.png
#include <cstdio>

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

#include "resources/resources.h"

// Returns 2 for a wrong call and 1 when the icon is missing, has no readable image or cannot be
// written.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: velvamix-icon-png OUTPUT_DIR\n");
    return 2;
  }
  // Has to be set before the QGuiApplication, which picks its platform while it is constructed;
  // with "offscreen" the tool runs where there is no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  const ResourceData* icon = findResource(ICON_PROGRAM);
  if (!icon) {
    std::fprintf(stderr, "velvamix-icon-png: the program has no icon 107\n");
    return 1;
  }
  // Wraps the resource's bytes without copying them, so they must stay in place while the reader
  // works.
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(icon->data),
                                             static_cast<qsizetype>(icon->size));
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer, "ICO");
  const QDir out(QString::fromLocal8Bit(argv[1]));
  int written = 0;
  for (int i = 0; i < reader.imageCount(); ++i) {
    // A new reader already stands at the first image, so jumping starts with the second.
    if (i > 0 && !reader.jumpToNextImage()) break;
    const QImage image = reader.read();
    if (image.isNull()) continue;
    const QString name = QStringLiteral("velvamix-%1.png").arg(image.width());
    if (!image.save(out.filePath(name), "PNG")) {
      std::fprintf(stderr, "velvamix-icon-png: cannot write %s\n", qPrintable(out.filePath(name)));
      return 1;
    }
    ++written;
  }
  // Unreadable images are skipped above without a message; finding none at all is the error.
  if (written == 0) {
    std::fprintf(stderr, "velvamix-icon-png: icon 107 holds no readable image\n");
    return 1;
  }
  return 0;
}
