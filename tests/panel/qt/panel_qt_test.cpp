/*
 * Runs the panel's painting through a real QPainter and holds it to the memory canvas that the
 * other painting tests rely on. paintWithQt() renders the panel into an image of the same size and
 * fill colour, so the two can be compared pixel for pixel. Separate tests feed the icon and cursor
 * resources to Qt's own ICO reader, and an optional one saves a picture of a busy panel made with
 * paintScene(). The program has its own main() because Qt needs an application object before the
 * tests run.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <cmath>
#include <cstdlib>

#include "../panel_fixture.h"
#include "platform/qt/qt_drawing.h"

namespace {

QImage paintWithQt(Panel& panel, const QRect& clip = QRect()) {
  QImage image(640, 260, QImage::Format_RGB32);
  image.fill(QColor::fromRgb(SENTINEL));
  QPainter painter(&image);
  // A null rectangle means no clip, so the whole image can be painted.
  if (!clip.isNull()) painter.setClipRect(clip);
  platform::qt::QtPaintTarget target(painter);
  panel.paint(target);
  return image;
}

// Thumbnails that look like frames of video: a sunset, the sea, a city at
// night, colour bars, a light show.
void paintScene(KeySlot& slot, int scene) {
  uint8_t* p = slot.thumbnail->pixels();
  for (int row = 0; row < THUMB_HEIGHT; ++row) {
    // Stored rows run from the bottom up, while the scenes are described from the top.
    const int y = THUMB_HEIGHT - 1 - row;  // from the top
    for (int x = 0; x < THUMB_WIDTH; ++x) {
      int r = 0;
      int g = 0;
      int b = 0;
      switch (scene) {
        case 0: {  // sunset
          r = 255 - y * 4;
          g = 120 - y * 4;
          b = 60 + y * 5;
          const double d = std::hypot(x - 16.0, y - 14.0);
          // The sun is a disc of radius 5 around (16, 14). The dark ground set afterwards hides
          // everything from row 16 down, so the sun looks half set.
          if (d < 5) {
            r = 255;
            g = 230;
            b = 90;
          }
          if (y >= 16) r = g = b = 20;
          break;
        }
        case 1:  // sea
          r = 20;
          g = 90 + y * 3;
          b = 160 + y * 3;
          if (y < 8) {
            r = 150;
            g = 200;
            // Wave crests shift three pixels left per row: in row 8 they fall at x = 9 and 20, in
            // row 9 at x = 6, 17 and 28.
            b = 250;
          } else if ((x + 3 * y) % 11 == 0) {
            r = g = b = 240;
          }
          break;
        case 2:  // city at night
          r = 10;
          g = 10;
          b = 40;
          // The roof line varies by column: column 0 is building from row 9, column 1 only from
          // row 16. Every fourth column stays sky, as a gap between houses.
          if (y > 8 + (x * 7) % 9 && (x % 4 != 3)) {
            r = g = b = 35;
            if (x % 2 == 0 && y % 3 == 0) {
              r = 250;
              g = 210;
              b = 80;
            }
          }
          break;
        case 3: {  // colour bars
          static const int bars[8][3] = {{192, 192, 192}, {192, 192, 0}, {0, 192, 192}, {0, 192, 0},
                                         {192, 0, 192},   {192, 0, 0},   {0, 0, 192},   {16, 16, 16}};
          // Eight bars of four columns fill the 32 columns; x = 31 gives the last, 31 / 4 = 7.
          const int* c = bars[x / 4];
          r = c[0];
          g = c[1];
          b = c[2];
          break;
        }
        default: {  // light show
          // The scene number sets wave length and phase, so any number from 4 up gives a picture
          // of its own.
          const double f = 0.15 + 0.1 * (scene % 4);
          r = int(127 + 127 * std::sin(x * f + scene));
          g = int(127 + 127 * std::sin(y * f * 1.5 + scene * 2));
          b = int(127 + 127 * std::sin((x - y) * f * (scene % 2 ? 1 : -2)));
          break;
        }
      }
      // A row takes 96 bytes, 32 pixels of three, stored blue, green, red.
      uint8_t* px = p + row * 96 + x * 3;
      // Clamped before the cast, because a value outside 0 to 255 would wrap to an unrelated
      // shade.
      px[0] = uint8_t(std::clamp(b, 0, 255));
      px[1] = uint8_t(std::clamp(g, 0, 255));
      px[2] = uint8_t(std::clamp(r, 0, 255));
    }
  }
}

}  // namespace

TEST_F(PanelTest, QtPaintsExactlyWhatTheMemoryCanvasGets) {
  placeClip(0, 0, 1);
  placeClip(0, 17, 2);
  placeClip(0, 39, 3);
  keymap().bankUsed[6] = true;
  keymap().currentBank = 0;
  // Grabs key 17, row 1 and column 7, at offset (5, 5); after the move its image starts at (195,
  // 145). With the clips, the light and the button, most layers take part in the comparison.
  panel().onButtonDown(44 + 35 * 7 + 5, 69 + 32 + 5);
  panel().onMouseMove(200, 150);
  panel().pressedButton = 4;
  paintAll();
  const QImage image = paintWithQt(panel());
  int wrong = 0;
  for (int y = 0; y < 260 && wrong < 5; ++y) {
    for (int x = 0; x < 640 && wrong < 5; ++x) {
      // QImage reports an opaque alpha in the top byte, which the canvas colours do not have.
      if ((image.pixel(x, y) & 0xFFFFFF) != canvas.pixel(x, y)) {
        ADD_FAILURE() << "pixel " << x << ", " << y;
        ++wrong;
      }
    }
  }
}

TEST_F(PanelTest, QtPaintingKeepsToThePaintersClip) {
  // The clip covers columns 585 to 606 and rows 15 to 145. The two points checked for the fill
  // colour lie one pixel left of it and one below.
  const QImage image = paintWithQt(panel(), QRect(585, 15, 22, 131));
  EXPECT_EQ(image.pixel(594, 20) & 0xFFFFFF, skinPixel(0, 594, 20));
  EXPECT_EQ(image.pixel(584, 20) & 0xFFFFFF, SENTINEL);
  EXPECT_EQ(image.pixel(594, 146) & 0xFFFFFF, SENTINEL);
}

TEST(PanelArtwork, QtReadsTheIconsAndTheCursor) {
  // The sizes are listed in the order the images have in the file, since jumpToImage() goes by
  // position.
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
  // An icon or cursor file starts with a 6-byte header and a 16-byte entry per image, so more than
  // 22 bytes must exist before the fields below are read.
  ASSERT_GT(cursor->size, 22u);
  EXPECT_EQ(cursor->data[2], 2);                    // a cursor file
  EXPECT_EQ(cursor->data[10] | cursor->data[11], 0);  // hot spot x
  EXPECT_EQ(cursor->data[12] | cursor->data[13], 0);  // hot spot y
  QByteArray bytes(reinterpret_cast<const char*>(cursor->data), qsizetype(cursor->size));
  // Changes the copy held by the byte array, not the resource.
  bytes[2] = 1;  // Qt reads the icon kind of the same layout
  QBuffer buffer(&bytes);
  const QImage bin = QImageReader(&buffer, "ICO").read();
  ASSERT_EQ(bin.size(), QSize(32, 32));
  EXPECT_EQ(qAlpha(bin.pixel(31, 31)), 0);          // transparent round the bin
  EXPECT_EQ(qAlpha(bin.pixel(2, 5)), 255);          // the lid
  EXPECT_EQ(bin.pixel(3, 5) & 0xFFFFFF, 0xFFFFFFu);  // white inside a black edge
  EXPECT_EQ(bin.pixel(1, 5) & 0xFFFFFF, 0u);
}

// With VELVAMIX_PANEL_SHOT set, writes a picture of a panel in use there.
TEST_F(PanelTest, Screenshot) {
  const char* path = std::getenv("VELVAMIX_PANEL_SHOT");
  if (path == nullptr) GTEST_SKIP() << "VELVAMIX_PANEL_SHOT not set";
  const int keys[] = {0, 1, 2, 5, 11, 14, 22, 23, 27, 31, 36};
  int scene = 0;
  // Each key gets the next scene, 0 to 10, in place of the plain test colours that placeClip()
  // gave it.
  for (int index : keys) paintScene(placeClip(2, index, index), scene++);
  placeClip(0, 3, 0);
  placeClip(7, 3, 0);
  keymap().currentBank = 2;
  g_currentFileName = "live_set.kmp";
  keymap().dirty = true;
  int kx = 0;
  int ky = 0;
  Panel::keyOrigin(14, kx, ky);
  panel().onButtonDown(kx + 12, ky + 10);
  panel().onMouseMove(300, 120);
  panel().pressedButton = 6;
  // Cuts off the margins, leaving just the 615 by 240 panel.
  const QImage image = paintWithQt(panel()).copy(0, 0, 615, 240);
  ASSERT_TRUE(image.save(QString::fromLocal8Bit(path)));
  std::printf("title: %s\n", window.title().c_str());
}

int main(int argc, char** argv) {
  // Test discovery runs the program without the suite's environment.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
