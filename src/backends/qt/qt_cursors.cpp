#include "backends/qt/qt_cursors.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include "resources/resources.h"

namespace platform::qt {
namespace {

// Cursor 137 as its .cur image, hot spot at the top-left corner.
QCursor deleteCursor() {
  const ResourceData* resource = findResource(CURSOR_DELETE);
  if (!resource) return QCursor(Qt::ArrowCursor);
  // A .cur file is an .ico file whose type field is 2; Qt reads the icon kind.
  QByteArray bytes(reinterpret_cast<const char*>(resource->data), static_cast<qsizetype>(resource->size));
  if (bytes.size() > 4) bytes[2] = 1;
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer, "ICO");
  const QImage image = reader.read();
  if (image.isNull()) return QCursor(Qt::ArrowCursor);
  return QCursor(QPixmap::fromImage(image), 0, 0);
}

}  // namespace

QCursor cursorFor(CursorShape shape) {
  switch (shape) {
    case CursorShape::Arrow:
      return QCursor(Qt::ArrowCursor);
    case CursorShape::Wait:
      return QCursor(Qt::WaitCursor);
    case CursorShape::Delete: {
      static const QCursor cursor = deleteCursor();
      return cursor;
    }
    case CursorShape::Hidden:
      return QCursor(Qt::BlankCursor);
  }
  return QCursor(Qt::ArrowCursor);
}

}  // namespace platform::qt
