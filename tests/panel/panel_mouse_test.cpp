/*
 * Drives Panel with presses, moves and releases, and checks the clip, bank and button state that
 * follows together with what the main window was asked to do. A press on a key with a clip starts
 * a drag that moves repaint and a release ends, except over an F-key box; a press on a side button
 * or transport box posts a command when the release is on the same one. The RecordingWindow keeps
 * the invalidated rectangles, paints, cursors and commands, so tests clear its records before the
 * step they measure.
 */
#include <string>
#include <vector>

#include "panel_fixture.h"
#include "resources/commands.h"

namespace {

bool sameRect(const platform::Rect& a, const platform::Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string show(const std::vector<platform::Rect>& rects) {
  std::string s;
  for (const auto& r : rects) {
    s += "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
  }
  return s;
}

// Compares the rectangles in order, and expects one paint for each, so a request that was merged,
// repeated or left unpainted fails. Both counts run from the last clearRecords. With different
// sizes the loop does not start, so no index goes out of range.
void expectRects(const platform::memory::RecordingWindow& w, const std::vector<platform::Rect>& expected) {
  bool same = w.invalidated.size() == expected.size();
  for (size_t i = 0; same && i < expected.size(); ++i) same = sameRect(w.invalidated[i], expected[i]);
  EXPECT_TRUE(same) << "got " << show(w.invalidated) << " expected " << show(expected);
  EXPECT_EQ(w.paintCount, int(expected.size()));
}

void origin(int index, int& x, int& y) { Panel::keyOrigin(index, x, y); }

}  // namespace

TEST_F(PanelTest, PressingAnFKeyBoxSelectsItsBankAndRepaintsGridThenLabel) {
  EXPECT_EQ(panel().selectBankAt(168, 16), 1);
  EXPECT_EQ(keymap().currentBank, 4);
  expectRects(window, {{44, 69, 391, 192}, {9, 16, 45, 51}});
  window.clearRecords();
  // x 160 is the first pixel past the F4 box: the call returns 0, keeps the bank and requests no
  // repaint.
  EXPECT_EQ(panel().selectBankAt(160, 20), 0);
  EXPECT_EQ(keymap().currentBank, 4);
  expectRects(window, {});
  panel().onButtonDown(486, 32);
  EXPECT_EQ(keymap().currentBank, 11);
  EXPECT_FALSE(panel().dragging);
}

TEST_F(PanelTest, PressingAKeyWithAClipStartsADragWithoutRepainting) {
  placeClip(0, 13, 1);
  int kx = 0;
  int ky = 0;
  origin(13, kx, ky);
  // The bottom-right pixel of the key. The grab offset is the pointer's distance from the key's
  // corner, so it reaches at most (31, 23).
  panel().onButtonDown(kx + 31, ky + 23);
  EXPECT_TRUE(panel().dragging);
  EXPECT_EQ(panel().dragIndex, 13);
  EXPECT_EQ(panel().grabX, 31);
  EXPECT_EQ(panel().grabY, 23);
  expectRects(window, {});
}

TEST_F(PanelTest, PressingAnEmptyKeyOrAGapStartsNothing) {
  placeClip(0, 0, 1);
  // In order: key 1, which is empty, the gap right of key 0, the gap below it, and the space bar.
  // Key 0 holds a clip, so a gap wrongly counted as part of it would start a drag.
  for (auto [x, y] : {std::pair{79, 75}, {76, 75}, {44, 93}, {200, 205}}) {
    panel().onButtonDown(x, y);
    EXPECT_FALSE(panel().dragging) << x << ", " << y;
  }
}

TEST_F(PanelTest, EachMoveOfADragRepaintsTheImageAtTheNewThenThePreviousPlace) {
  placeClip(0, 0, 1);
  // Stores the pointer before the press; the first drag move takes its previous place from there.
  panel().onMouseMove(50, 75);
  panel().onButtonDown(50, 75);  // grab (6, 6)
  window.clearRecords();
  panel().onMouseMove(60, 80);
  // The image's corner is the pointer minus the grab offset: (60, 80) less (6, 6) gives (54, 74),
  // and 32x24 pixels are repainted from there. The second rectangle clears the image from where it
  // was.
  expectRects(window, {{54, 74, 86, 98}, {44, 69, 76, 93}});
  ASSERT_EQ(window.cursors.size(), 1u);
  EXPECT_EQ(window.cursors[0], platform::CursorShape::Arrow);
  window.clearRecords();
  panel().onMouseMove(300, 50);  // off the grid: the waste bin
  expectRects(window, {{294, 44, 326, 68}, {54, 74, 86, 98}});
  ASSERT_EQ(window.cursors.size(), 1u);
  EXPECT_EQ(window.cursors[0], platform::CursorShape::Delete);
  EXPECT_EQ(panel().prevMouseX, 300);
  EXPECT_EQ(panel().prevMouseY, 50);
}

TEST_F(PanelTest, MovesWithoutADragOnlyRecordThePointer) {
  panel().onMouseMove(10, 20);
  panel().onMouseMove(30, 40);
  expectRects(window, {});
  EXPECT_TRUE(window.cursors.empty());
  EXPECT_EQ(panel().mouseX, 30);
  // The previous position has already caught up with the current one when a move returns.
  EXPECT_EQ(panel().prevMouseY, 40);
}

enum class Outcome { Moved, Swapped, Unchanged, Deleted, StillDragging };

// One release point and its expected outcome. The text in where also becomes the test's name, so
// it must stay unique once punctuation and spaces have turned into underscores.
struct DropCase {
  const char* where;
  int x;
  int y;
  Outcome outcome;
};

class PanelDropTest : public PanelTest, public ::testing::WithParamInterface<DropCase> {};

// A clip on key 11 (tag 11) is dragged; key 12 holds another clip (tag 12).
TEST_P(PanelDropTest, TheReleaseDecidesWhatHappensToTheClip) {
  placeClip(0, 11, 11);
  placeClip(0, 12, 12);
  // Cleared after the setup, so the checks on dirty below see only what the drag and its release
  // do.
  keymap().dirty = false;
  int kx = 0;
  int ky = 0;
  origin(11, kx, ky);
  panel().onButtonDown(kx + 4, ky + 4);
  ASSERT_TRUE(panel().dragging);
  // The pointer is moved to the release point first because the drop rectangle is built from the
  // stored pointer. The records of this move are then dropped, leaving only those of the release.
  panel().onMouseMove(GetParam().x, GetParam().y);
  window.clearRecords();
  panel().onButtonUp(GetParam().x, GetParam().y);

  // Stays -1 off the grid; only the Moved case uses it, and its points all lie on a key.
  int target = -1;
  panel().hitKeyGrid(GetParam().x, GetParam().y, target);
  // Reaches one image size to each side of the pointer, so it covers the dragged image whatever
  // part of it was grabbed.
  const platform::Rect aroundPointer{GetParam().x - 32, GetParam().y - 24, GetParam().x + 32, GetParam().y + 24};
  // The whole 35x32 cell, including the gaps to the right and below, not just the 32x24 thumbnail.
  auto keyRect = [](int index) {
    int x = 0;
    int y = 0;
    Panel::keyOrigin(index, x, y);
    return platform::Rect{x, y, x + 35, y + 32};
  };
  switch (GetParam().outcome) {
    case Outcome::Moved:
      EXPECT_FALSE(panel().dragging);
      EXPECT_EQ(tagOnKey(11), -1);
      EXPECT_EQ(tagOnKey(target), 11);
      EXPECT_EQ(tagOnKey(12), 12);
      // The target key is repainted first, then the source, then the area around the pointer.
      expectRects(window, {keyRect(target), keyRect(11), aroundPointer});
      break;
    case Outcome::Swapped:
      EXPECT_FALSE(panel().dragging);
      EXPECT_EQ(tagOnKey(11), 12);
      EXPECT_EQ(tagOnKey(12), 11);
      expectRects(window, {keyRect(12), keyRect(11), aroundPointer});
      break;
    case Outcome::Unchanged:
      EXPECT_FALSE(panel().dragging);
      EXPECT_EQ(tagOnKey(11), 11);
      EXPECT_EQ(tagOnKey(12), 12);
      // Source and target are the same key here, so its rectangle is requested twice.
      expectRects(window, {keyRect(11), keyRect(11), aroundPointer});
      break;
    case Outcome::Deleted:
      EXPECT_FALSE(panel().dragging);
      EXPECT_EQ(tagOnKey(11), -1);
      EXPECT_EQ(tagOnKey(12), 12);
      EXPECT_TRUE(keymap().dirty);
      // No key received the clip, so only the source key and the pointer's area are repainted.
      expectRects(window, {keyRect(11), aroundPointer});
      break;
    case Outcome::StillDragging:
      EXPECT_TRUE(panel().dragging);
      EXPECT_EQ(tagOnKey(11), 11);
      EXPECT_FALSE(keymap().dirty);
      // A release over an F-key box leaves the drag, the keymap and the screen as they were.
      expectRects(window, {});
      break;
  }
}

// Key 3 covers x 149 to 180 and key 4 starts at 184, so the two gap cases at 181 and 183 sit right
// beside them. Everywhere tried outside the keys and the F-key boxes deletes the clip, even a gap
// between two keys.
INSTANTIATE_TEST_SUITE_P(
    Places, PanelDropTest,
    ::testing::Values(DropCase{"empty key", 44 + 35 * 3 + 10, 69 + 10, Outcome::Moved},
                      DropCase{"empty key, far corner", 390, 188, Outcome::Moved},
                      DropCase{"empty key, near corner", 44, 69, Outcome::Moved},
                      DropCase{"occupied key", 44 + 35 * 2 + 31, 69 + 32 + 23, Outcome::Swapped},
                      DropCase{"own key", 44 + 35 + 1, 69 + 32 + 1, Outcome::Unchanged},
                      DropCase{"gap right of a key", 44 + 35 * 3 + 32, 80, Outcome::Deleted},
                      DropCase{"gap left of a key", 44 + 35 * 4 - 1, 80, Outcome::Deleted},
                      DropCase{"gap between rows", 100, 69 + 24, Outcome::Deleted},
                      DropCase{"gap between rows, last line", 100, 69 + 31, Outcome::Deleted},
                      DropCase{"space bar", 200, 205, Outcome::Deleted},
                      DropCase{"key left of the grid", 20, 80, Outcome::Deleted},
                      DropCase{"key right of the grid", 420, 80, Outcome::Deleted},
                      DropCase{"side button", 595, 40, Outcome::Deleted},
                      DropCase{"F-key gap start", 160, 20, Outcome::Deleted},
                      DropCase{"F-key gap end", 167, 20, Outcome::Deleted},
                      DropCase{"second F-key gap start", 319, 20, Outcome::Deleted},
                      DropCase{"second F-key gap end", 335, 20, Outcome::Deleted},
                      DropCase{"right of the F-keys", 487, 20, Outcome::Deleted},
                      DropCase{"below the F-keys", 100, 33, Outcome::Deleted},
                      DropCase{"F1 box", 9, 16, Outcome::StillDragging},
                      DropCase{"F4 box far edge", 159, 32, Outcome::StillDragging},
                      DropCase{"F5 box", 168, 16, Outcome::StillDragging},
                      DropCase{"F8 box far edge", 318, 20, Outcome::StillDragging},
                      DropCase{"F9 box", 336, 20, Outcome::StillDragging},
                      DropCase{"F12 box far edge", 486, 32, Outcome::StillDragging}),
    [](const ::testing::TestParamInfo<DropCase>& info) {
      std::string name;
      // Test names may hold only letters, digits and underscores. The cast is needed because
      // isalnum is undefined for negative char values.
      for (const char* c = info.param.where; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

TEST_F(PanelTest, AfterAReleaseOnAnFKeyBoxTheNextReleaseDecides) {
  placeClip(0, 0, 5);
  panel().onButtonDown(50, 75);
  // (100, 20) lies in the F3 box, so the release that follows does not end the drag.
  panel().onMouseMove(100, 20);
  panel().onButtonUp(100, 20);
  ASSERT_TRUE(panel().dragging);
  // A press during the drag does not change the bank.
  panel().onButtonDown(400, 20);
  EXPECT_EQ(keymap().currentBank, 0);
  EXPECT_TRUE(panel().dragging);
  window.clearRecords();
  panel().onMouseMove(44 + 35 * 9 + 5, 69 + 32 * 3 + 5);
  // One rectangle for the image's new place and one for its previous place; the release over the
  // F-key box did not stop the drag from following the pointer.
  EXPECT_EQ(window.invalidated.size(), 2u);
  panel().onButtonUp(44 + 35 * 9 + 5, 69 + 32 * 3 + 5);
  EXPECT_FALSE(panel().dragging);
  EXPECT_EQ(tagOnKey(39), 5);
  EXPECT_EQ(tagOnKey(0), -1);
}

TEST_F(PanelTest, TheDropRectangleUsesTheStoredPointerNotTheRelease) {
  placeClip(0, 0, 5);
  panel().onButtonDown(50, 75);
  panel().onMouseMove(300, 100);
  window.clearRecords();
  // (480, 120) is off the grid, so the clip is deleted and two rectangles follow: the source key
  // and the pointer's area. The second is centred on the stored (300, 100), giving 268 to 332
  // across and 76 to 124 down.
  panel().onButtonUp(480, 120);  // no move reported in between
  ASSERT_EQ(window.invalidated.size(), 2u);
  EXPECT_TRUE(sameRect(window.invalidated[1], {268, 76, 332, 124}));
}

TEST_F(PanelTest, ADropAfterABankChangeWorksOnTheShownBank) {
  placeClip(0, 0, 5);
  placeClip(1, 1, 6);
  panel().onButtonDown(50, 75);
  // The drag remembers a key index, not the clip itself, so the release looks for key 0 in bank 1.
  // That key is empty, and the clip in bank 0 stays where it was.
  keymap().currentBank = 1;  // F2 pressed during the drag
  panel().onButtonUp(44 + 35 * 2 + 3, 72);
  EXPECT_FALSE(panel().dragging);
  EXPECT_EQ(tagOnKey(1), 6);  // bank 1's key 0 was empty; nothing appears
  keymap().currentBank = 0;
  EXPECT_EQ(tagOnKey(0), 5);
}

TEST_F(PanelTest, ADragGoesOnAfterTheImageLeftTheWindow) {
  // Releases outside the window are never seen; the drag waits for one inside.
  placeClip(0, 0, 5);
  panel().onButtonDown(50, 75);
  panel().onMouseMove(610, 230);
  EXPECT_TRUE(panel().dragging);
  // This point is on key 1; a press during a drag must not replace the index being dragged.
  panel().onButtonDown(44 + 35 + 3, 72);  // only the side-button part runs
  EXPECT_TRUE(panel().dragging);
  EXPECT_EQ(panel().dragIndex, 0);
}

struct ButtonCase {
  int button;
  int command;
};

class SideButtonClick : public PanelTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(SideButtonClick, PressAndReleaseOnTheSameButtonPostsItsCommandOnce) {
  const int n = GetParam().button;
  // Press and release use opposite corners of the button: for button 2, (590, 39) and (602, 53).
  panel().onButtonDown(590, 22 * n - 5);
  EXPECT_TRUE(panel().buttonHeld);
  EXPECT_EQ(panel().pressedButton, n);
  // A press or release repaints the whole column of six buttons with one rectangle, not just the
  // button concerned.
  expectRects(window, {{585, 15, 607, 146}});
  window.clearRecords();
  panel().onButtonUp(602, 22 * n + 9);
  EXPECT_FALSE(panel().buttonHeld);
  EXPECT_EQ(panel().pressedButton, 0);
  expectRects(window, {{585, 15, 607, 146}});
  EXPECT_EQ(window.commands, std::vector<int>{GetParam().command});
}

INSTANTIATE_TEST_SUITE_P(Buttons, SideButtonClick,
                         ::testing::Values(ButtonCase{1, CMD_KEY_GUIDE}, ButtonCase{2, CMD_SAVE_KEYMAP},
                                           ButtonCase{3, CMD_OPEN_KEYMAP}, ButtonCase{4, CMD_EXIT},
                                           ButtonCase{5, CMD_OPEN_AVI}, ButtonCase{6, CMD_MOTION}));

TEST_F(PanelTest, ReleasingOnAnotherButtonUnpressesAndPostsNothing) {
  panel().onButtonDown(595, 44);  // button 2
  panel().onButtonUp(595, 66);    // button 3
  // A release on a different button still ends the hold, unlike a release that hits no button at
  // all.
  EXPECT_FALSE(panel().buttonHeld);
  EXPECT_EQ(panel().pressedButton, 0);
  EXPECT_TRUE(window.commands.empty());
}

TEST_F(PanelTest, ReleasingOffTheButtonsKeepsTheButtonHeld) {
  panel().onButtonDown(595, 44);  // button 2
  window.clearRecords();
  // The first four points are one pixel outside button 2, on its left, right, lower and upper
  // sides; the last is far away.
  for (auto [x, y] : {std::pair{589, 44}, {603, 44}, {595, 54}, {595, 38}, {300, 200}}) {
    panel().onButtonUp(x, y);
    EXPECT_TRUE(panel().buttonHeld) << x << ", " << y;
    EXPECT_EQ(panel().pressedButton, 2);
  }
  expectRects(window, {});
  // Presses anywhere, other buttons included, change nothing.
  panel().onButtonDown(595, 110);
  EXPECT_EQ(panel().pressedButton, 2);
  expectRects(window, {});
  // Button 2 is still held from the first press, so this release completes its click in spite of
  // the press on button 5.
  panel().onButtonUp(595, 44);
  EXPECT_EQ(window.commands, std::vector<int>{CMD_SAVE_KEYMAP});
  EXPECT_EQ(panel().pressedButton, 0);
}

TEST_F(PanelTest, ThePressedButtonIsPaintedBeforeThePressReturns) {
  // Gives the canvas a complete picture with no button pressed; later paints are clipped to the
  // invalidated part.
  paintAll();
  panel().onButtonDown(595, 110);  // button 5
  EXPECT_EQ(canvas.pixel(594, 105), skinPixel(1, 594, 105));
  // Makes sure the two skins differ at this pixel; otherwise the checks before and after it would
  // prove nothing.
  EXPECT_NE(skinPixel(0, 594, 105), skinPixel(1, 594, 105));
  panel().onButtonUp(595, 110);
  EXPECT_EQ(canvas.pixel(594, 105), skinPixel(0, 594, 105));
}

TEST_F(PanelTest, OnePressCanStartADragAndHoldAButton) {
  // The two machines are independent; a key and a button never overlap, so
  // check both within one sequence instead.
  placeClip(0, 0, 5);
  panel().onButtonDown(595, 20);  // button 1
  panel().onButtonDown(50, 75);   // a key: the drag starts though a button is held
  EXPECT_TRUE(panel().dragging);
  EXPECT_EQ(panel().pressedButton, 1);
  // One release serves both: (595, 20) is off the grid, so the clip is deleted, and it is on the
  // held button, so the command is posted.
  panel().onButtonUp(595, 20);  // deletes the clip and clicks button 1
  EXPECT_FALSE(panel().dragging);
  EXPECT_EQ(tagOnKey(0), -1);
  EXPECT_FALSE(panel().buttonHeld);
  EXPECT_EQ(window.commands, std::vector<int>{CMD_KEY_GUIDE});
}

TEST_F(PanelTest, WithoutAMainWindowRepaintsDoNothing) {
  // The panel must cope with a null window when repainting, setting the cursor and posting a
  // command. Its own state still changes as usual.
  host.mainWindow = nullptr;
  placeClip(0, 0, 5);
  EXPECT_EQ(panel().repaintAll(), 1);
  panel().onButtonDown(50, 75);
  panel().onMouseMove(300, 100);
  // y 100 is the last line of the gap below the first row, so this release deletes the clip.
  panel().onButtonUp(300, 100);
  panel().onButtonDown(595, 44);
  panel().onButtonUp(595, 44);
  EXPECT_EQ(tagOnKey(0), -1);
  EXPECT_EQ(window.paintCount, 0);
}

TEST_F(PanelTest, RepaintRequestsUseTheirRectangles) {
  panel().repaintAll();
  panel().repaintKey(39);
  panel().repaintSideButtons();
  panel().requestRepaint(1, 2, 3, 4);
  // Key 39 starts at (359, 165) and its cell ends at 394 and 197. The four numbers given to
  // requestRepaint are left, top, right and bottom.
  expectRects(window, {{0, 0, 640, 260}, {359, 165, 394, 197}, {585, 15, 607, 146}, {1, 2, 3, 4}});
}

namespace {

// A click that begins and ends on a transport box posts its command; one that
// ends elsewhere, or starts elsewhere, posts nothing.
TEST_F(PanelTest, TransportBoxesPostTheirCommandOnAClick) {
  struct Case {
    int downX, downY, upX, upY;
    std::vector<int> posted;
  } cases[] = {
      {400, 43, 480, 50, {CMD_CHOOSE_TAKE}},
      {493, 35, 509, 51, {CMD_AUTOPILOT_STOP}},
      {513, 40, 529, 40, {CMD_AUTOPILOT_PLAY}},
      {550, 43, 550, 43, {CMD_AUTOPILOT_MODE}},
      {520, 43, 500, 43, {}},  // pressed on play, let go on stop
      {511, 43, 511, 43, {}},  // the gap between stop and play
      {700, 43, 520, 43, {}},
  };
  // The cases share one panel, so what a click leaves behind would show in the next ones. The last
  // case ends on the play box: it would post a command if the earlier press on play, let go on
  // stop, were still remembered.
  for (const Case& c : cases) {
    window.commands.clear();
    panel().onButtonDown(c.downX, c.downY);
    panel().onButtonUp(c.upX, c.upY);
    EXPECT_EQ(window.commands, c.posted) << c.downX << "," << c.downY << " to " << c.upX << "," << c.upY;
  }
}

}  // namespace
