/*
 * Checks what Panel draws, pixel by pixel, by painting into an in-memory canvas and comparing it
 * with the skin bitmaps and the thumbnails' known colours. A test first changes the keymap or the
 * panel, then paints, then reads the canvas, so state set after the paint would not be seen. The
 * background is predicted by expectedSkin(), where skin 0 is the normal picture and skin 1 the lit
 * one. Later tests add what lies on top of it: resting thumbnails, the dragged image, a pressed
 * side button, and lastly the window title and partial repaints.
 */
#include <set>
#include <string>

#include "panel_fixture.h"

namespace {

// What steps 1-4 of a paint put at (x, y) of the panel.
uint32_t expectedSkin(const Keymap& keymap, int x, int y) {
  // Column 585 still belongs to the lit key area from row 69 down, although the side buttons start
  // in the same column.
  if (x >= 9 && x <= 585 && y >= 69) return skinPixel(1, x, y);
  if (y >= 16 && y <= 32) {
    // Each light is a box 37 pixels wide and 17 high, copied from the same place in one skin or
    // the other. Pixels between two boxes fall through to the normal skin.
    for (int i = 0; i < BANK_COUNT; ++i) {
      const int left = bankLightLeft(i);
      if (x >= left && x <= left + 36) return skinPixel(keymap.bankUsed[i] ? 1 : 0, x, y);
    }
  }
  const int b = keymap.currentBank;
  // An out-of-range bank has no box to copy, so the label area then shows the normal skin.
  if (b >= 0 && b < BANK_COUNT && x >= 9 && x <= 45 && y >= 35 && y <= 51) {
    // The label is the current bank's lit box moved to (9, 35). With bank 5, pixel (12, 40) comes
    // from (bankLightLeft(5) + 3, 21).
    return skinPixel(1, bankLightLeft(b) + (x - 9), 16 + (y - 35));
  }
  return skinPixel(0, x, y);
}

}  // namespace

TEST_F(PanelTest, SkinsAreLoadedFromTheResources) {
  for (int i = 0; i < 2; ++i) {
    ASSERT_NE(panel().skinHeader[i], nullptr);
    EXPECT_EQ(panel().skinHeader[i]->biWidth, 615);
    EXPECT_EQ(panel().skinHeader[i]->biHeight, 240);
    EXPECT_EQ(panel().skinHeader[i]->biBitCount, 4);
    // 615 pixels of 4 bits need 307.5 bytes, rounded up to 308, which is already a multiple of
    // four; 308 * 240 = 73920.
    EXPECT_EQ(panel().skinHeader[i]->biSizeImage, 73920u);
    // The pixels follow the 40-byte header and a palette of 16 four-byte entries: 40 + 64 = 104.
    // The pointer must point into the resource itself.
    EXPECT_EQ(panel().skinPixels[i], reinterpret_cast<const uint8_t*>(panel().skinHeader[i]) + 104);
  }
  EXPECT_EQ(panel().skinResource[0]->id, SKIN_NORMAL);
  EXPECT_EQ(panel().skinResource[1]->id, SKIN_LIT);
}

TEST_F(PanelTest, APanelWithoutSkinsPaintsOnlyThumbnailsAndTheTitle) {
  // A second panel on the same host that never loads its skins, so paint() must cope with null
  // skin pointers and still return 1.
  Panel bare(host);
  placeClip(0, 0, 7);
  canvas.fill(SENTINEL);
  EXPECT_EQ(bare.paint(canvas), 1);
  EXPECT_EQ(canvas.pixel(20, 20), SENTINEL);
  // Key 0 has its origin at (44, 69), so (45, 70) is the first pixel inside its outline.
  EXPECT_EQ(canvas.pixel(45, 70), thumbColour(7, 0, 22));
  EXPECT_EQ(window.title(), "VelvamixFree ver.0.92");
}

// The banks to mark as used and the current bank, which may lie outside 0 to 11.
struct SkinCase {
  std::set<int> usedBanks;
  int currentBank;
};

class PanelSkinTest : public PanelTest, public ::testing::WithParamInterface<SkinCase> {};

// Lights follow bankUsed only, the label follows the current bank, the key
// area always comes from the lit skin, and nothing lands right of the skin.
TEST_P(PanelSkinTest, StepsOneToFourPutTheSkinsWhereTheyBelong) {
  for (int b : GetParam().usedBanks) keymap().bankUsed[b] = true;
  keymap().currentBank = GetParam().currentBank;
  paintAll();
  int wrong = 0;
  // Stops after five wrong pixels, since one misplaced rectangle would otherwise report thousands.
  for (int y = 0; y < 240 && wrong < 5; ++y) {
    for (int x = 0; x < 615 && wrong < 5; ++x) {
      if (canvas.pixel(x, y) != expectedSkin(keymap(), x, y)) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
        ++wrong;
      }
    }
  }
  // The skin is 615 by 240 and the canvas 640 by 260, so samples in the right and bottom margins
  // must keep the fill colour.
  for (int y = 0; y < 260; y += 7) EXPECT_EQ(canvas.pixel(620, y), SENTINEL);
  for (int x = 0; x < 640; x += 7) EXPECT_EQ(canvas.pixel(x, 245), SENTINEL);
}

// In {3}, 5 the used bank differs from the current one, which shows that lights and label are
// driven separately. Banks 12 and -1 lie just outside the table on either side.
INSTANTIATE_TEST_SUITE_P(Banks, PanelSkinTest,
                         ::testing::Values(SkinCase{{}, 0}, SkinCase{{3}, 5}, SkinCase{{0, 4, 8, 11}, 11},
                                           SkinCase{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 7},
                                           SkinCase{{2}, 12}, SkinCase{{}, -1}));

TEST_F(PanelTest, LitAndUnlitLightsLookDifferent) {
  // The centre of a box's glass: the check above is only worth something if
  // the two skins differ there.
  for (int i = 0; i < BANK_COUNT; ++i) {
    const int x = bankLightLeft(i) + 3;
    EXPECT_NE(skinPixel(0, x, 20), skinPixel(1, x, 20)) << "bank " << i;
  }
  keymap().bankUsed[3] = true;
  paintAll();
  EXPECT_EQ(canvas.pixel(bankLightLeft(3) + 3, 20), skinPixel(1, bankLightLeft(3) + 3, 20));
  // The neighbouring bank stays unlit, so one used bank must not light the whole row.
  EXPECT_EQ(canvas.pixel(bankLightLeft(2) + 3, 20), skinPixel(0, bankLightLeft(2) + 3, 20));
}

TEST_F(PanelTest, ALightStaysLitAfterItsOnlyClipIsDeleted) {
  keymap().currentBank = 3;
  placeClip(3, 5, 1);
  // Deleting works on the current bank, which is why currentBank is set to 3 first. The emptied
  // bank still counts as used.
  keymap().deleteSlot(Keymap::keyCodeForIndex(5));
  paintAll();
  EXPECT_EQ(canvas.pixel(bankLightLeft(3) + 3, 20), skinPixel(1, bankLightLeft(3) + 3, 20));
}

TEST_F(PanelTest, ThumbnailsShowTheirLowerLeft31By23PixelsInsideTheKey) {
  // Keys lie ten to a row, so these include both ends of the first and last rows as well as keys
  // between them.
  const int keys[] = {0, 9, 19, 23, 30, 39};
  // Every clip gets its own colour seed, so a thumbnail drawn on the wrong key fails.
  for (int index : keys) placeClip(0, index, 100 + index);
  placeClip(1, 1, 55);  // another bank: not shown
  paintAll();
  for (int index : keys) {
    int kx = 0;
    int ky = 0;
    Panel::keyOrigin(index, kx, ky);
    for (int dy = 0; dy < 23; ++dy) {
      for (int dx = 0; dx < 31; ++dx) {
        // Display row dy is stored row 22 - dy: the top stored row (23) and
        // the right column (31) never appear.
        ASSERT_EQ(canvas.pixel(kx + 1 + dx, ky + 1 + dy), thumbColour(100 + index, dx, 22 - dy))
            << "key " << index << " at " << dx << ", " << dy;
      }
    }
    // The outline around it is the skin's.
    for (int dx = 0; dx <= 32; ++dx) {
      // The outline spans 33 by 25 pixels, which leaves exactly 31 by 23 inside for the thumbnail.
      EXPECT_EQ(canvas.pixel(kx + dx, ky), skinPixel(1, kx + dx, ky));
      EXPECT_EQ(canvas.pixel(kx + dx, ky + 24), skinPixel(1, kx + dx, ky + 24));
    }
    for (int dy = 0; dy <= 24; ++dy) {
      EXPECT_EQ(canvas.pixel(kx, ky + dy), skinPixel(1, kx, ky + dy));
      EXPECT_EQ(canvas.pixel(kx + 32, ky + dy), skinPixel(1, kx + 32, ky + dy));
    }
  }
  int kx = 0;
  int ky = 0;
  Panel::keyOrigin(1, kx, ky);
  // Key 1 holds a clip in bank 1 only, so in bank 0 its inside is bare skin.
  EXPECT_EQ(canvas.pixel(kx + 10, ky + 10), skinPixel(1, kx + 10, ky + 10));
}

TEST_F(PanelTest, KeysWithoutAThumbnailShowTheSkin) {
  // A clip whose thumbnail could not be built, and a preset effect key.
  placeClip(0, 4, 1).thumbnail.reset();
  keymap().slots[0][Keymap::keyCodeForIndex(5)] = std::make_unique<KeySlot>();
  paintAll();
  for (int index : {4, 5}) {
    int kx = 0;
    int ky = 0;
    Panel::keyOrigin(index, kx, ky);
    EXPECT_EQ(canvas.pixel(kx + 5, ky + 5), skinPixel(1, kx + 5, ky + 5));
  }
}

TEST_F(PanelTest, ABankOutsideTheTableShowsNoLabelAndNoThumbnails) {
  placeClip(0, 0, 9);
  for (int bank : {12, -1, 1000}) {
    keymap().currentBank = bank;
    // The drag is forced on by hand, so that the dragged image too must check the bank before it
    // looks up a slot.
    panel().dragging = true;
    panel().dragIndex = 0;
    paintAll();
    EXPECT_EQ(canvas.pixel(20, 40), skinPixel(0, 20, 40)) << bank;
    EXPECT_EQ(canvas.pixel(50, 75), skinPixel(1, 50, 75)) << bank;
  }
}

TEST_F(PanelTest, TheDraggedThumbnailIsOredOntoThePanel) {
  placeClip(0, 12, 0x21);
  int kx = 0;
  int ky = 0;
  Panel::keyOrigin(12, kx, ky);
  // The point grabbed within the key, here (10, 5), is kept for the whole drag and subtracted from
  // each mouse position.
  panel().onButtonDown(kx + 10, ky + 5);
  ASSERT_TRUE(panel().dragging);
  // Over the F-key row and the status boxes, well away from any thumbnail.
  panel().onMouseMove(300, 30);
  paintAll();
  const int ox = 300 - 10;
  const int oy = 30 - 5;
  platform::memory::MemoryCanvas plain(640, 260, SENTINEL);
  // Painting the same state again without the drag gives the background that the dragged image is
  // combined with.
  panel().dragging = false;
  panel().paint(plain);
  for (int dy = 0; dy < 23; ++dy) {
    for (int dx = 0; dx < 31; ++dx) {
      ASSERT_EQ(canvas.pixel(ox + dx, oy + dy), plain.pixel(ox + dx, oy + dy) | thumbColour(0x21, dx, 22 - dy))
          << dx << ", " << dy;
    }
  }
  // The row and column just outside the 31 by 23 image must be untouched.
  for (int d = 0; d < 23; ++d) {
    EXPECT_EQ(canvas.pixel(ox + 31, oy + d), plain.pixel(ox + 31, oy + d));
    EXPECT_EQ(canvas.pixel(ox - 1, oy + d), plain.pixel(ox - 1, oy + d));
  }
  for (int d = 0; d < 31; ++d) EXPECT_EQ(canvas.pixel(ox + d, oy + 23), plain.pixel(ox + d, oy + 23));
}

TEST_F(PanelTest, BeforeAnyMoveTheDraggedImageSitsOnePixelUpAndLeft) {
  placeClip(0, 0, 0x40);
  panel().onButtonDown(44 + 7, 69 + 3);
  // The mouse position is written directly, without a move. Less the grab offset (7, 3) it gives
  // (44, 69), while the resting thumbnail starts at (45, 70); hence the shift of one pixel.
  panel().mouseX = 44 + 7;
  panel().mouseY = 69 + 3;
  paintAll();
  // At the key origin the dragged image's (0, 0) is ORed onto the outline.
  EXPECT_EQ(canvas.pixel(44, 69), skinPixel(1, 44, 69) | thumbColour(0x40, 0, 22));
  // Inside, the resting thumbnail ORed with its neighbour one pixel down-right.
  EXPECT_EQ(canvas.pixel(45, 70), thumbColour(0x40, 0, 22) | thumbColour(0x40, 1, 21));
}

TEST_F(PanelTest, NoDraggedImageWhenTheDraggedKeyIsEmptyInTheShownBank) {
  placeClip(0, 2, 0x33);
  int kx = 0;
  int ky = 0;
  Panel::keyOrigin(2, kx, ky);
  panel().onButtonDown(kx + 1, ky + 1);
  keymap().currentBank = 1;  // F2 during the drag
  // With the grab offset (1, 1) the image would start at (299, 29) and cover the pixel read below,
  // if it were drawn.
  panel().onMouseMove(300, 30);
  paintAll();
  EXPECT_EQ(canvas.pixel(300, 30), skinPixel(0, 300, 30));
}

TEST_F(PanelTest, APressedSideButtonIsDrawnFromTheLitSkin) {
  for (int n = 1; n <= 6; ++n) {
    panel().pressedButton = n;
    paintAll();
    for (int m = 1; m <= 6; ++m) {
      const int skin = m == n ? 1 : 0;
      int differing = 0;
      // Each button is a 20 by 20 square, one every 22 rows: button 1 covers rows 15 to 34, button
      // 6 rows 125 to 144.
      for (int y = 22 * m - 7; y <= 22 * m + 12; ++y) {
        for (int x = 585; x <= 604; ++x) {
          // From row 69 down the key area owns column 585, so that column is lit whether or not
          // the button is pressed.
          const uint32_t expected = (x <= 585 && y >= 69) ? skinPixel(1, x, y) : skinPixel(skin, x, y);
          ASSERT_EQ(canvas.pixel(x, y), expected) << "button " << n << " drawn, " << m << " at " << x << ", " << y;
          differing += skinPixel(0, x, y) != skinPixel(1, x, y);
        }
      }
      // Guards the comparison itself: if both skins were alike here, a button drawn from the wrong
      // one would pass.
      EXPECT_GT(differing, 50) << "button " << m << " looks the same pressed";
    }
  }
}

struct TitleCase {
  std::string fileName;
  bool dirty;
  std::string title;
};

class PanelTitleTest : public PanelTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(PanelTitleTest, EveryPaintSetsTheTitle) {
  host.fileName = GetParam().fileName;
  keymap().dirty = GetParam().dirty;
  paintAll();
  EXPECT_EQ(window.title(), GetParam().title);
}

// The file name comes after a dash and the star for unsaved changes comes last. The 300-letter
// name shows that long names are not cut.
INSTANTIATE_TEST_SUITE_P(
    Titles, PanelTitleTest,
    ::testing::Values(TitleCase{"", false, "VelvamixFree ver.0.92"}, TitleCase{"", true, "VelvamixFree ver.0.92 *"},
                      TitleCase{"show.kmp", false, "VelvamixFree ver.0.92 - show.kmp"},
                      TitleCase{"show.kmp", true, "VelvamixFree ver.0.92 - show.kmp *"},
                      TitleCase{std::string(300, 'k') + ".kmp", true,
                                "VelvamixFree ver.0.92 - " + std::string(300, 'k') + ".kmp *"}));

TEST_F(PanelTest, TheTitleIsSetAtEverySmallRepaintToo) {
  paintAll();
  // Drops the titles recorded by the full paint, so that only the one from repaintKey() is
  // counted.
  window.clearRecords();
  keymap().dirty = true;
  panel().repaintKey(3);
  ASSERT_EQ(window.titles.size(), 1u);
  EXPECT_EQ(window.titles[0], "VelvamixFree ver.0.92 *");
}

TEST_F(PanelTest, ARepaintChangesOnlyItsRectangle) {
  placeClip(0, 0, 0x11);
  paintAll();
  placeClip(0, 1, 0x12);
  placeClip(0, 2, 0x13);
  // Keys 1 and 2 both changed since the full paint, but only key 1 is repainted.
  panel().repaintKey(1);
  // Key 1 starts at x = 79 and its inside at (80, 70), so (84, 75) is column 4 of display row 5,
  // stored row 22 - 5 = 17.
  EXPECT_EQ(canvas.pixel(44 + 35 + 5, 75), thumbColour(0x12, 4, 17));
  EXPECT_EQ(canvas.pixel(44 + 70 + 5, 75), skinPixel(1, 44 + 70 + 5, 75));
}
