#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "panel_fixture.h"
#include "platform/services.h"
#include "platform/translation.h"

namespace {

// Shows the source texts and says it speaks language.
class FixedLanguage : public platform::TranslationService {
 public:
  explicit FixedLanguage(platform::UiLanguage language) : language_(language) {}
  std::string translate(const platform::Text& text) const override { return text.source; }
  platform::UiLanguage language() const override { return language_; }

 private:
  platform::UiLanguage language_;
};

// A key cap of the picture, inclusive pixel ranges of its outline.
struct KeyBox {
  const char* legends;  // the Japanese keyboard's legend, then the US one's
  int x0, y0, x1, y1;
  bool inside(int x, int y) const { return x > x0 && x < x1 && y > y0 && y < y1; }
};

// The keys left and right of the clip keys whose legends differ between a
// Japanese and a US keyboard.
const std::vector<KeyBox> CHANGED_KEYS = {
    {"Esc `", 9, 69, 41, 93},    {"^ =", 429, 69, 461, 93},   {"yen, blank", 464, 69, 496, 93},
    {"@ [", 394, 101, 426, 125}, {"[ ]", 429, 101, 461, 125}, {": '", 394, 133, 426, 157},
    {"] \\", 429, 133, 461, 157}, {"\\ blank", 394, 165, 426, 189},
};

struct SkinPair {
  const char* name;
  int japanese;
  int us;
};

void PrintTo(const SkinPair& pair, std::ostream* out) { *out << pair.name; }

class UsSkinTest : public ::testing::TestWithParam<SkinPair> {};

// The same bitmap but for the legends: every outline, the 40 clip keys, the
// boxes, the side buttons and the logo are the same pixels, so every hit
// test fits both.
TEST_P(UsSkinTest, DiffersFromTheJapaneseSkinOnlyInsideTheChangedLegends) {
  const ResourceData* japanese = findResource(GetParam().japanese);
  const ResourceData* us = findResource(GetParam().us);
  ASSERT_NE(japanese, nullptr);
  ASSERT_NE(us, nullptr);
  ASSERT_EQ(us->size, japanese->size);
  // Header and the 16 greys.
  EXPECT_EQ(std::memcmp(us->data, japanese->data, 40 + 64), 0);

  std::vector<int> differingPixels(CHANGED_KEYS.size(), 0);
  int stray = 0;
  for (int y = 0; y < PANEL_HEIGHT; ++y) {
    for (int x = 0; x < PANEL_WIDTH; ++x) {
      if (skinPixelOf(GetParam().us, x, y) == skinPixelOf(GetParam().japanese, x, y)) continue;
      bool inLegend = false;
      for (size_t k = 0; k < CHANGED_KEYS.size(); ++k) {
        if (CHANGED_KEYS[k].inside(x, y)) {
          ++differingPixels[k];
          inLegend = true;
        }
      }
      if (!inLegend && ++stray <= 5) ADD_FAILURE() << "differs outside the legends at (" << x << ", " << y << ")";
    }
  }
  EXPECT_EQ(stray, 0);
  for (size_t k = 0; k < CHANGED_KEYS.size(); ++k)
    EXPECT_GT(differingPixels[k], 0) << CHANGED_KEYS[k].legends << " is drawn the same";
}

INSTANTIATE_TEST_SUITE_P(Skins, UsSkinTest,
                         ::testing::Values(SkinPair{"Normal", SKIN_NORMAL, SKIN_NORMAL_US},
                                           SkinPair{"Lit", SKIN_LIT, SKIN_LIT_US}),
                         [](const ::testing::TestParamInfo<SkinPair>& info) { return std::string(info.param.name); });

struct LanguageCase {
  const char* name;
  std::optional<platform::UiLanguage> language;  // none: no translation installed
  int normal;
  int lit;
};

void PrintTo(const LanguageCase& c, std::ostream* out) { *out << c.name; }

class PanelLanguageTest : public PanelTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(PanelLanguageTest, LoadsTheSkinsWithTheLegendsOfTheSessionsLanguage) {
  const LanguageCase& c = GetParam();
  std::optional<FixedLanguage> translation;
  std::optional<platform::ScopedServices> installed;
  if (c.language) {
    translation.emplace(*c.language);
    installed.emplace(platform::servicesWith({.translation = &*translation}));
  }
  EXPECT_EQ(panel().loadSkin(), 1);
  ASSERT_NE(panel().skinResource[0], nullptr);
  ASSERT_NE(panel().skinResource[1], nullptr);
  EXPECT_EQ(panel().skinResource[0]->id, c.normal);
  EXPECT_EQ(panel().skinResource[1]->id, c.lit);

  // What reaches the window: the F-key row from the normal skin, the key
  // area (with its legends) from the lit one.
  keymap().bankUsed[1] = true;
  paintAll();
  for (int y = 0; y < PANEL_HEIGHT; ++y) {
    for (int x = 0; x < PANEL_WIDTH; ++x) {
      const bool keyArea = x >= 9 && x <= 585 && y >= 69;
      const bool litLight = y >= 16 && y <= 32 && x >= bankLightLeft(1) && x <= bankLightLeft(1) + 36;
      const bool label = x >= 9 && x <= 45 && y >= 35 && y <= 51;
      if (label) continue;  // the lit F1 box, checked by the painting tests
      const uint32_t expected = skinPixelOf(keyArea || litLight ? c.lit : c.normal, x, y);
      ASSERT_EQ(canvas.pixel(x, y), expected) << "(" << x << ", " << y << ")";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Languages, PanelLanguageTest,
    ::testing::Values(LanguageCase{"NoTranslation", std::nullopt, SKIN_NORMAL, SKIN_LIT},
                      LanguageCase{"Japanese", platform::UiLanguage::Japanese, SKIN_NORMAL, SKIN_LIT},
                      LanguageCase{"English", platform::UiLanguage::English, SKIN_NORMAL_US, SKIN_LIT_US}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.name); });

}  // namespace
