/*
 * Checks how fileSizeText turns a byte count into text: which unit it picks, how it rounds, and
 * that the unit's wording goes through the installed translation service.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "app/file_size_text.h"
#include "platform/services.h"
#include "platform/translation.h"

namespace {

TEST(FileSizeText, DecimalUnitsWithOneDecimalPlaceRoundedIntoTheNextUnit) {
  struct Row {
    uint64_t bytes;
    const char* text;
  };
  // The unit is settled after rounding: 999949 is 999.949 KB and stays 999.9 KB, while 999950
  // would round to 1000.0 KB and so becomes 1.0 MB.
  const Row rows[] = {
      {0, "0 バイト"},
      {999, "999 バイト"},
      {1000, "1.0 KB"},
      {1049, "1.0 KB"},
      {1050, "1.1 KB"},
      {999949, "999.9 KB"},
      {999950, "1.0 MB"},  // not 1000.0 KB
      {12345678, "12.3 MB"},
      {999999999, "1.0 GB"},
      {5'000'000'000'000, "5000.0 GB"},  // nothing bigger
      {UINT64_MAX, "18446744073.7 GB"},
  };
  for (const Row& row : rows) EXPECT_EQ(fileSizeText(row.bytes), row.text) << row.bytes;
}

// English writes its own words for the units.
class EnglishUnits : public platform::TranslationService {
 public:
  std::string translate(const platform::Text& text) const override {
    const std::map<std::string, std::string> english = {{"%1 バイト", "%1 bytes"}, {"%1 KB", "%1 kB"}};
    // A text without an entry comes back unchanged, which is why the MB case below keeps its
    // source wording.
    const auto it = english.find(text.source);
    return it == english.end() ? text.source : it->second;
  }
};

TEST(FileSizeText, TheUnitsAreTheLanguages) {
  EnglishUnits english;
  platform::ScopedServices translated(platform::servicesWith({.translation = &english}));
  EXPECT_EQ(fileSizeText(512), "512 bytes");
  EXPECT_EQ(fileSizeText(2500), "2.5 kB");
  EXPECT_EQ(fileSizeText(12345678), "12.3 MB");
}

}  // namespace
