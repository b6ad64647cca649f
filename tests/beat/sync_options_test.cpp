/*
 * Checks the text forms of the sync options, the beat divisions and the tempo sources in both
 * directions. The parsers answer with a bool and write through a reference, so the tests of bad
 * text give the target a known value first and look at it again after the refusal. The round trips
 * feed each writer's text to its own parser, so a change of wording on one side alone fails here.
 */
#include <gtest/gtest.h>

#include <string>

#include "beat/sync_options.h"
#include "beat/tempo_source.h"

namespace {

struct ListCase {
  const char* text;
  bool ok;
  bool strobe, layers, loops;
};

TEST(SyncOptions, ParsesTheSyncList) {
  const ListCase cases[] = {
      {"strobe,layers,loops", true, true, true, true},
      {"loops", true, false, false, true},
      {"layers, strobe", true, true, true, false},
      {"strobe,strobe", true, true, false, false},
      {"", false, false, false, false},
      {"strobe,", false, false, false, false},
      {"strobe,flash", false, false, false, false},
      {"Strobe", false, false, false, false},
  };
  for (const auto& c : cases) {
    // Options set before: kept on failure, replaced on success, division always kept.
    SyncOptions options{true, false, true, 8};
    const SyncOptions before = options;
    std::string error;
    ASSERT_EQ(parseSyncList(c.text, options, error), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(options, (SyncOptions{c.strobe, c.layers, c.loops, 8})) << c.text;
      EXPECT_EQ(error, "");
    } else {
      EXPECT_EQ(options, before) << c.text;
      EXPECT_NE(error, "") << c.text;
    }
  }
  std::string error;
  SyncOptions options;
  // The answer is ignored here, as the table above has already shown this text refused; what
  // counts is that the message names the unknown word.
  parseSyncList("strobe,flash", options, error);
  EXPECT_NE(error.find("flash"), std::string::npos) << error;
}

TEST(SyncOptions, ListTextReadsBack) {
  // With no option on the text is empty, which parseSyncList refuses, so this case can't join the
  // round trip below.
  EXPECT_EQ(syncListText(SyncOptions{}), "");
  // The list text carries no division, so back keeps its default one; the samples say 4 to match
  // it.
  for (const SyncOptions& options : {SyncOptions{true, false, true, 4}, SyncOptions{true, true, true, 4},
                                     SyncOptions{false, true, false, 4}}) {
    SyncOptions back;
    std::string error;
    ASSERT_TRUE(parseSyncList(syncListText(options), back, error)) << syncListText(options);
    EXPECT_EQ(back, options);
  }
}

TEST(SyncOptions, ParsesDivisions) {
  for (int division : SYNC_DIVISIONS) {
    int parsed = 0;
    ASSERT_TRUE(parseDivision(divisionText(division), parsed)) << divisionText(division);
    EXPECT_EQ(parsed, division);
  }
  EXPECT_EQ(divisionText(4), "1/4");
  for (const char* bad : {"", "1/3", "1/32", "4", "1/4 ", "2/4", "1/04", "quarter"}) {
    int division = 2;
    EXPECT_FALSE(parseDivision(bad, division)) << bad;
    EXPECT_EQ(division, 2) << bad;
  }
}

TEST(TempoSource, WordsReadBack) {
  for (TempoSource source : {TempoSource::OFF, TempoSource::TAP, TempoSource::MIDI, TempoSource::AUDIO}) {
    TempoSource parsed = TempoSource::OFF;
    ASSERT_TRUE(parseTempoSource(tempoSourceWord(source), parsed));
    EXPECT_EQ(parsed, source);
  }
  EXPECT_EQ(tempoSourceWord(TempoSource::MIDI), "midi");
  TempoSource source = TempoSource::TAP;
  EXPECT_FALSE(parseTempoSource("MIDI", source));
  EXPECT_FALSE(parseTempoSource("", source));
  EXPECT_EQ(source, TempoSource::TAP);
}

}  // namespace
