/*
 * Checks how Panel turns a pointer position into a key index, a bank or a side button, and how
 * keyOrigin turns an index back into a position. Each parameterised suite feeds HitCase points to
 * one hit method, mostly in pairs on either side of an edge, so an area one pixel too large or
 * small fails. The methods return 1 or 0 and give the result through a reference argument.
 */
#include "panel_fixture.h"

struct HitCase {
  int x;
  int y;
  int expected;  // index, bank or button; -1 for a miss
};

class KeyGridHit : public PanelTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(KeyGridHit, AnswersOverEachKeysTopLeft32By24) {
  int index = -1;
  const int hit = panel().hitKeyGrid(GetParam().x, GetParam().y, index);
  if (GetParam().expected < 0) {
    EXPECT_EQ(hit, 0);
  } else {
    EXPECT_EQ(hit, 1);
    EXPECT_EQ(index, GetParam().expected);
  }
}

// Keys start at x 44 + 35 * column and y 69 + 32 * row, ten to a row, and the strips between them
// miss. The last case is column 5, row 2, so index 25, at its bottom-right pixel (250, 156).
INSTANTIATE_TEST_SUITE_P(
    Edges, KeyGridHit,
    ::testing::Values(HitCase{44, 69, 0}, HitCase{75, 92, 0}, HitCase{76, 69, -1}, HitCase{78, 69, -1},
                      HitCase{79, 69, 1}, HitCase{44, 93, -1}, HitCase{44, 100, -1}, HitCase{44, 101, 10},
                      HitCase{43, 69, -1}, HitCase{44, 68, -1}, HitCase{390, 188, 39}, HitCase{391, 188, -1},
                      HitCase{390, 189, -1}, HitCase{359, 165, 39}, HitCase{358, 165, -1},
                      HitCase{359 + 31, 165 + 23, 39}, HitCase{200, 205, -1}, HitCase{20, 80, -1},
                      HitCase{420, 80, -1}, HitCase{44 + 35 * 5 + 31, 69 + 32 * 2 + 23, 25}));

class BankRowHit : public PanelTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(BankRowHit, AnswersOverThreeGroupsOfFour) {
  int bank = -1;
  const int hit = panel().hitBankRow(GetParam().x, GetParam().y, bank);
  if (GetParam().expected < 0) {
    EXPECT_EQ(hit, 0);
  } else {
    EXPECT_EQ(hit, 1);
    EXPECT_EQ(bank, GetParam().expected);
  }
}

// Groups start at x 9, 168 and 336 with boxes 38 apart. The fourth box of a group is one pixel
// narrower: bank 3 covers 123 to 159, and 160 already misses.
INSTANTIATE_TEST_SUITE_P(
    Edges, BankRowHit,
    ::testing::Values(HitCase{8, 20, -1}, HitCase{9, 16, 0}, HitCase{46, 32, 0}, HitCase{47, 20, 1},
                      HitCase{123, 20, 3}, HitCase{159, 20, 3}, HitCase{160, 20, -1}, HitCase{167, 20, -1},
                      HitCase{168, 20, 4}, HitCase{318, 20, 7}, HitCase{319, 20, -1}, HitCase{335, 20, -1},
                      HitCase{336, 20, 8}, HitCase{449, 20, 10}, HitCase{450, 20, 11}, HitCase{486, 20, 11},
                      HitCase{487, 20, -1}, HitCase{100, 15, -1}, HitCase{100, 33, -1}, HitCase{100, 32, 2}));

class SideButtonHit : public PanelTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(SideButtonHit, AnswersInsideEachCap) {
  int button = -1;
  const int hit = panel().hitSideButton(GetParam().x, GetParam().y, button);
  EXPECT_EQ(hit, GetParam().expected < 0 ? 0 : 1);
  // Buttons count from 1, and a miss overwrites the initial -1 with 0.
  EXPECT_EQ(button, GetParam().expected < 0 ? 0 : GetParam().expected);
}

// Button n covers x 590 to 602 and y 22 * n - 5 to 22 * n + 9, so button 2 spans 39 to 53.
INSTANTIATE_TEST_SUITE_P(Edges, SideButtonHit,
                         ::testing::Values(HitCase{590, 17, 1}, HitCase{602, 31, 1}, HitCase{589, 20, -1},
                                           HitCase{603, 20, -1}, HitCase{595, 16, -1}, HitCase{595, 32, -1},
                                           HitCase{595, 38, -1}, HitCase{595, 39, 2}, HitCase{595, 53, 2},
                                           HitCase{595, 54, -1}, HitCase{595, 127, 6}, HitCase{595, 141, 6},
                                           HitCase{595, 142, -1}, HitCase{595, 150, -1}));

TEST_F(PanelTest, KeyOriginTakesTheIndexAsItsLowByte) {
  int x = 0;
  int y = 0;
  Panel::keyOrigin(0, x, y);
  EXPECT_EQ(x, 44);
  EXPECT_EQ(y, 69);
  Panel::keyOrigin(37, x, y);
  EXPECT_EQ(x, 44 + 35 * 7);
  EXPECT_EQ(y, 69 + 32 * 3);
  int x2 = 0;
  int y2 = 0;
  // 256 + 37 is 293, whose low byte is 37, so both calls must give the same place.
  Panel::keyOrigin(256 + 37, x2, y2);
  EXPECT_EQ(x2, x);
  EXPECT_EQ(y2, y);
}
