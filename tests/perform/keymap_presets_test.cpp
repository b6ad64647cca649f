#include <gtest/gtest.h>

#include "perform/keymap.h"

TEST(KeymapPresets, Placeholder) { EXPECT_EQ(Keymap::keyCodeForIndex(0), 2); }
