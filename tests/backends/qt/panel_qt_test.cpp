/*
 * Checks that the panel painted through Qt matches the fixture's own canvas pixel for pixel, that
 * Qt painting respects a clip, and that the icon and cursor resources decode with Qt's ICO reader.
 * The painting tests share one helper that renders into a sentinel-filled image, so a pixel left
 * unpainted can be recognised. The application object is built before the tests run.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include "../../panel/panel_fixture.h"
#include "backends/qt/qt_drawing.h"

namespace {

// A default-constructed QRect is null and leaves the painter unclipped, so callers pass a
// rectangle only to test clipping.
QImage paintWithQt(Panel& panel, const QRect& clip = QRect()) {
  QImage image(640, 260, QImage::Format_RGB32);
  image.fill(QColor::fromRgb(SENTINEL));
  QPainter painter(&image);
  if (!clip.isNull()) painter.setClipRect(clip);
  platform::qt::QtPaintTarget target(painter);
  panel.paint(target);
  return image;
}

}  // namespace

TEST_F(PanelTest, QtPaintsExactlyWhatTheMemoryCanvasGets) {
  placeClip(0, 0, 1);
  placeClip(0, 17, 2);
  placeClip(0, 39, 3);
  keymap().bankUsed[6] = true;
  keymap().currentBank = 0;
  // The press lands at (294, 106). It and the move come before either rendering, so both draw the
  // same mid-gesture state.
  panel().onButtonDown(44 + 35 * 7 + 5, 69 + 32 + 5);
  panel().onMouseMove(200, 150);
  panel().pressedButton = 4;
  paintAll();
  const QImage image = paintWithQt(panel());
  // Both loops stop at the fifth mismatch; a wholesale difference would otherwise report up to
  // 166400 pixels.
  int wrong = 0;
  for (int y = 0; y < 260 && wrong < 5; ++y) {
    for (int x = 0; x < 640 && wrong < 5; ++x) {
      if ((image.pixel(x, y) & 0xFFFFFF) != canvas.pixel(x, y)) {
        ADD_FAILURE() << "pixel " << x << ", " << y;
        ++wrong;
      }
    }
  }
}

TEST_F(PanelTest, QtPaintingKeepsToThePaintersClip) {
  // The clip covers x 585 to 606 and y 15 to 145, so x 584 and y 146 are the first pixels outside
  // it.
  const QImage image = paintWithQt(panel(), QRect(585, 15, 22, 131));
  EXPECT_EQ(image.pixel(594, 20) & 0xFFFFFF, skinPixel(0, 594, 20));
  EXPECT_EQ(image.pixel(584, 20) & 0xFFFFFF, SENTINEL);
  EXPECT_EQ(image.pixel(594, 146) & 0xFFFFFF, SENTINEL);
}

TEST(PanelArtwork, QtReadsTheIconsAndTheCursor) {
  for (auto [id, sizes] : {std::pair{ICON_PROGRAM, std::vector<int>{32, 16}}, {ICON_PROGRAM_SMALL, {16}}}) {
    const ResourceData* r = findResource(id);
    ASSERT_NE(r, nullptr);
    QByteArray bytes(reinterpret_cast<const char*>(r->data), qsizetype(r->size));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "ICO");
    ASSERT_EQ(reader.imageCount(), int(sizes.size()));
    for (int i = 0; i < int(sizes.size()); ++i) {
      const int size = sizes[size_t(i)];
      ASSERT_TRUE(reader.jumpToImage(i));
      const QImage image = reader.read();
      ASSERT_FALSE(image.isNull());
      EXPECT_EQ(image.width(), size);
      EXPECT_EQ(image.height(), size);
      EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255);
    }
  }
  const ResourceData* cursor = findResource(CURSOR_DELETE);
  ASSERT_NE(cursor, nullptr);
  // An icon or cursor header takes 6 bytes and one directory entry 16, so this also guards the
  // indexed reads below.
  ASSERT_GT(cursor->size, 22u);
  EXPECT_EQ(cursor->data[2], 2);                    // a cursor file
  EXPECT_EQ(cursor->data[10] | cursor->data[11], 0);  // hot spot x
  EXPECT_EQ(cursor->data[12] | cursor->data[13], 0);  // hot spot y
  QByteArray bytes(reinterpret_cast<const char*>(cursor->data), qsizetype(cursor->size));
  bytes[2] = 1;  // Qt reads the icon kind of the same layout
  QBuffer buffer(&bytes);
  const QImage bin = QImageReader(&buffer, "ICO").read();
  ASSERT_EQ(bin.size(), QSize(32, 32));
  EXPECT_EQ(qAlpha(bin.pixel(31, 31)), 0);          // transparent round the bin
  EXPECT_EQ(qAlpha(bin.pixel(2, 5)), 255);          // the lid
  EXPECT_EQ(bin.pixel(3, 5) & 0xFFFFFF, 0xFFFFFFu);  // white inside a black edge
  EXPECT_EQ(bin.pixel(1, 5) & 0xFFFFFF, 0u);
}

int main(int argc, char** argv) {
  // Test discovery runs the program without the suite's environment.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt picks its platform plugin during this construction, so the variable must be set earlier.
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
