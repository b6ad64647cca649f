/*
 * Checks the path from a MIDI message to a keymap action: translateMidi looks a message up in a
 * MidiMap, which comes from the defaults, from parsed text or from learning a note. The tests
 * build messages byte by byte and compare the resulting action, its kind and its value. The parser
 * tests also fix the text format, its error messages, and that formatted text reads back to an
 * equal map.
 */
#include <string>

#include <gtest/gtest.h>

#include "perform/dik_codes.h"
#include "perform/keymap.h"
#include "perform/midi_map.h"

namespace {

platform::MidiMessage message(uint8_t status, uint8_t data1, uint8_t data2 = 0) {
  platform::MidiMessage m;
  m.status = status;
  m.data1 = data1;
  m.data2 = data2;
  // The high four bits are the kind of message and the low four the channel. A program change has
  // one data byte, so it is two bytes long.
  m.size = (status & 0xF0) == 0xC0 ? 2 : 3;
  return m;
}

using Kind = MidiAction::Kind;

TEST(MidiMapDefaults, NotesPlayClipKeysThenPresetKeysControllerOneIsLevelProgramsAreBanks) {
  const MidiMap map = MidiMap::defaults();
  // Notes 36 to 75 follow the panel positions: note 46 is index 10, which is the Q key.
  for (int i = 0; i < KEYS_PER_BANK; ++i)
    EXPECT_EQ(translateMidi(map, message(0x90, static_cast<uint8_t>(36 + i), 100)),
              (MidiAction{Kind::KeyDown, Keymap::keyCodeForIndex(i)}))
        << "note " << 36 + i;
  const uint8_t presets[] = {DIK_LCONTROL, DIK_RCONTROL, DIK_SPACE, DIK_LMENU,  DIK_RMENU, DIK_LSHIFT, DIK_RSHIFT,
                             DIK_INSERT,   DIK_DELETE,   DIK_RETURN, DIK_PRIOR, DIK_NEXT,  DIK_HOME};
  // The presets take notes 76 to 88, right after the clip keys. Sending them on another channel
  // with velocity 1 shows that neither matters; 35 and 89 below are the first notes outside the
  // range.
  for (int i = 0; i < 13; ++i)
    EXPECT_EQ(translateMidi(map, message(0x99, static_cast<uint8_t>(76 + i), 1)), (MidiAction{Kind::KeyDown, presets[i]}));
  EXPECT_EQ(translateMidi(map, message(0x90, 35, 100)).kind, Kind::None);
  EXPECT_EQ(translateMidi(map, message(0x90, 89, 100)).kind, Kind::None);
  EXPECT_EQ(translateMidi(map, message(0xB3, 1, 127)), (MidiAction{Kind::Level, 31}));
  EXPECT_EQ(translateMidi(map, message(0xB0, 7, 127)).kind, Kind::None);
  for (int p = 0; p < 12; ++p)
    EXPECT_EQ(translateMidi(map, message(0xC0, static_cast<uint8_t>(p))), (MidiAction{Kind::Bank, static_cast<uint8_t>(p)}));
  EXPECT_EQ(translateMidi(map, message(0xC0, 12)).kind, Kind::None);
}

TEST(MidiTranslate, EachMessageKind) {
  const MidiMap map = MidiMap::defaults();
  struct Case {
    platform::MidiMessage in;
    MidiAction out;
  } cases[] = {
      {message(0x90, 36, 1), {Kind::KeyDown, DIK_1}},
      {message(0x90, 36, 0), {Kind::KeyUp, DIK_1}},     // note-on with velocity 0 is a note-off
      {message(0x80, 36, 64), {Kind::KeyUp, DIK_1}},
      {message(0x8F, 75, 0), {Kind::KeyUp, DIK_SLASH}},
      {message(0xB0, 1, 0), {Kind::Level, 0}},
      {message(0xB0, 1, 64), {Kind::Level, 16}},
      {message(0xB0, 1, 63), {Kind::Level, 15}},
      {message(0xC0, 2), {Kind::Bank, 2}},
      {message(0xA0, 36, 10), {}},  // poly pressure
      {message(0xD0, 36), {}},      // channel pressure
      {message(0xE0, 0, 64), {}},   // pitch bend
  };
  // An empty action in the table means kind None: the message is recognised as nothing to act on.
  // Controller values 63 and 64 sit on either side of a level step, 15 and 16.
  for (const Case& c : cases)
    EXPECT_EQ(translateMidi(map, c.in), c.out) << std::hex << int(c.in.status) << " " << int(c.in.data1);
}

// A tap is a single event without a release, so note-offs give no action where a key mapping would
// give KeyUp. A controller counts as switched on from 64 upwards. "channel 2" in the text is 1 in
// the status byte, hence 0xB1.
TEST(MidiTranslate, ANoteOnOrASwitchedOnControllerMappedToTapIsATap) {
  const auto parsed = parseMidiMap("note 60 tap\ncc 64 channel 2 tap\n");
  ASSERT_TRUE(parsed.ok) << parsed.error;
  struct Case {
    platform::MidiMessage in;
    MidiAction out;
  } cases[] = {
      {message(0x90, 60, 1), {Kind::Tap, 0}},  {message(0x9F, 60, 127), {Kind::Tap, 0}},
      {message(0x90, 60, 0), {}},              {message(0x80, 60, 64), {}},  // note-offs
      {message(0xB1, 64, 127), {Kind::Tap, 0}}, {message(0xB1, 64, 64), {Kind::Tap, 0}},
      {message(0xB1, 64, 63), {}},              {message(0xB1, 64, 0), {}},  // let go
      {message(0xB0, 64, 127), {}},             // another channel
  };
  for (const Case& c : cases)
    EXPECT_EQ(translateMidi(parsed.map, c.in), c.out) << std::hex << int(c.in.status) << " " << std::dec
                                                      << int(c.in.data2);
}

TEST(MidiTranslate, ControllerValuesCoverTheWholeLevelRangeInOrder) {
  // Starting at -1 allows value 0 no level above 0. As the level then never falls and never rises
  // by more than one, ending at MAX_LEVEL means that no level between is skipped.
  int previous = -1;
  for (int v = 0; v <= 127; ++v) {
    const int level = levelForControllerValue(static_cast<uint8_t>(v));
    EXPECT_GE(level, previous);
    EXPECT_LE(level - previous, 1);
    previous = level;
  }
  EXPECT_EQ(previous, MAX_LEVEL);
}

// Channels and banks are counted from 1 in the text but from 0 in messages and actions: "channel
// 10" matches 0x99 and "bank 12" becomes 11. Note, controller and program numbers are taken as
// they stand. The text mixes tabs, indents, both line endings and trailing comments to show that
// none of them matters.
TEST(MidiMapParser, ReadsEveryFormAndAChannelMappingWinsOverAnyChannel) {
  const auto parsed = parseMidiMap(
      "# pads\n"
      "note 36 key Q\n"
      "  note 36 channel 10 key lcontrol   # drums\r\n"
      "\n"
      "note 40\tkey 0x1C\n"
      "cc 7 channel 2 level\n"
      "program 5 bank 12\n");
  ASSERT_TRUE(parsed.ok) << parsed.error;
  ASSERT_EQ(parsed.map.mappings.size(), 5u);
  EXPECT_EQ(translateMidi(parsed.map, message(0x90, 36, 9)), (MidiAction{Kind::KeyDown, DIK_Q}));
  // The any-channel line for note 36 comes first in the text, yet the channel line wins, so the
  // order of lines does not decide.
  EXPECT_EQ(translateMidi(parsed.map, message(0x99, 36, 9)), (MidiAction{Kind::KeyDown, DIK_LCONTROL}));
  // A key may be given by its code in place of a name; 0x1C is Return.
  EXPECT_EQ(translateMidi(parsed.map, message(0x90, 40, 9)), (MidiAction{Kind::KeyDown, DIK_RETURN}));
  EXPECT_EQ(translateMidi(parsed.map, message(0xB1, 7, 127)), (MidiAction{Kind::Level, 31}));
  EXPECT_EQ(translateMidi(parsed.map, message(0xB0, 7, 127)).kind, Kind::None);
  EXPECT_EQ(translateMidi(parsed.map, message(0xC0, 5)), (MidiAction{Kind::Bank, 11}));
  // Only what the file says: nothing of the defaults.
  EXPECT_EQ(translateMidi(parsed.map, message(0x90, 37, 9)).kind, Kind::None);
}

TEST(MidiMapParser, AMalformedLineIsAnErrorNamingIt) {
  struct Case {
    // A std::string and not a C string, because one case holds a zero byte that would end a C
    // string early.
    std::string text;
    int line;
    const char* says;
  } cases[] = {
      {"note 36 key Q\nnote 37 key QQ\n", 2, "unknown key name \"QQ\""},
      {"chord 36 key Q", 1, "unknown message \"chord\""},
      {"note 128 key Q", 1, "bad number \"128\""},
      {"note -1 key Q", 1, "bad number"},
      {"note", 1, "missing number"},
      {"note 36", 1, "missing what it does"},
      {"note 36 key", 1, "missing key name"},
      {"note 36 channel 0 key Q", 1, "bad channel \"0\""},
      {"note 36 channel 17 key Q", 1, "bad channel"},
      {"note 36 channel", 1, "bad channel"},
      {"cc 1 key Q", 1, "cannot follow cc"},
      {"note 36 level", 1, "cannot follow note"},
      {"program 3 tap", 1, "\"tap\" cannot follow program"},
      {"note 60 tap now", 1, "unexpected \"now\""},
      {"program 0 bank 13", 1, "bad bank \"13\""},
      {"program 0 bank", 1, "bad bank"},
      {"cc 1 level now", 1, "unexpected \"now\""},
      {"\n\n# ok\nnote 36 key Q\nnote 36 key W\n", 5, "note 36 is mapped twice"},
      {"note 36 key Q\x01", 1, "unknown key name \"Q\\x01\""},
      {"note 36 key \x1b[2J\xff", 1, "unknown key name \"\\x1b[2J\\xff\""},
      {std::string("chord\0 36 key Q", 16), 1, "unknown message \"chord\\x00\""},
  };
  // Blank and comment lines count towards the line number, and a double mapping is reported at its
  // second line, so the case with two blank lines and a comment gives 5. Unprintable bytes appear
  // in the error as \x escapes, which keeps control sequences from a file out of the message.
  for (const Case& c : cases) {
    const auto parsed = parseMidiMap(c.text);
    EXPECT_FALSE(parsed.ok) << c.text;
    EXPECT_EQ(parsed.line, c.line) << c.text;
    // rfind with position 0 can match only at the start, so this tests that the error begins with
    // the line number.
    EXPECT_EQ(parsed.error.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << parsed.error;
    EXPECT_NE(parsed.error.find(c.says), std::string::npos) << parsed.error;
    EXPECT_TRUE(parsed.map.mappings.empty());
  }
}

// Left in place, the three mark bytes would become part of the word "note" and make it an unknown
// message.
TEST(MidiMapParser, AByteOrderMarkAtTheStartIsNoPartOfTheFirstLine) {
  const auto parsed = parseMidiMap("\xEF\xBB\xBFnote 36 key Q\r\ncc 1 level\r\n");
  ASSERT_TRUE(parsed.ok) << parsed.error;
  EXPECT_EQ(parsed.map.mappings.size(), 2u);
  EXPECT_EQ(translateMidi(parsed.map, message(0x90, 36, 100)), (MidiAction{Kind::KeyDown, DIK_Q}));
}

// An empty map is a valid result, so callers have to look at ok, and not at the number of
// mappings, to notice an error.
TEST(MidiMapParser, AnEmptyFileMapsNothing) {
  const auto parsed = parseMidiMap("# nothing\n\n");
  EXPECT_TRUE(parsed.ok);
  EXPECT_TRUE(parsed.map.mappings.empty());
}

TEST(MidiMapFormat, TheWrittenTextReadsBackToTheSameMap) {
  MidiMap map = MidiMap::defaults();
  // Channel 9 here has to be written as "channel 10" for the text to read back equal.
  map.mappings.push_back({MidiSource::Note, 100, 9, MidiTarget::Key, DIK_UP});
  // With no name to write, the key has to go out as a number, the form the parser also accepts.
  map.mappings.push_back({MidiSource::Note, 101, MIDI_ANY_CHANNEL, MidiTarget::Key, 0x54});  // a code without a name
  map.mappings.push_back({MidiSource::Note, 102, MIDI_ANY_CHANNEL, MidiTarget::Tap, 0});
  map.mappings.push_back({MidiSource::Control, 64, 15, MidiTarget::Tap, 0});
  const auto parsed = parseMidiMap(formatMidiMap(map));
  ASSERT_TRUE(parsed.ok) << parsed.error;
  EXPECT_EQ(parsed.map, map);
}

TEST(MidiMapLearn, ALearnedNoteReplacesEveryEarlierMappingOfThatNote) {
  MidiMap map = MidiMap::defaults();
  // A channel mapping wins over any-channel ones, so if learning left this one in place, note 36
  // on that channel would still play key 2.
  map.mappings.push_back({MidiSource::Note, 36, 3, MidiTarget::Key, DIK_2});
  map.learnNote(36, DIK_Z);
  EXPECT_EQ(translateMidi(map, message(0x90, 36, 50)), (MidiAction{Kind::KeyDown, DIK_Z}));
  EXPECT_EQ(translateMidi(map, message(0x93, 36, 50)), (MidiAction{Kind::KeyDown, DIK_Z}));
  EXPECT_EQ(translateMidi(map, message(0x90, 37, 50)), (MidiAction{Kind::KeyDown, DIK_2}));  // others stay
}

}  // namespace
