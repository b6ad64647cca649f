/*
 * Pins down the text format of a take and the reading and writing of its file. One half works on
 * strings alone: writeTakeText() and parseTakeText() must be exact inverses, and a bad line must
 * be refused with its number and leave an empty take. The other half goes through scratch folders
 * with writeNewTakeFile() and readTakeFile(), checking that an existing name is never replaced,
 * that pipes and folders are refused, and that a sound file next to its take is stored by name
 * only. The take built by fullTake() is the common sample, and whole takes are compared with ==,
 * so a field lost on the way fails the test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>

#include "perform/dik_codes.h"
#include "pipe_watchdog.h"
#include "takes/take_file.h"

namespace {

using namespace std::string_literals;

// A take with every kind of line, the starting state carried over.
Take fullTake() {
  Take take;
  take.keymapName = "live # set.kmp";
  take.lengthMs = 4000;
  // These paths hold what the line format itself gives a meaning to: a backslash, a "#", a line
  // break, and blanks at either end. Written unescaped, they would come back changed or split the
  // line.
  take.clips = {{0, 10, "/clips/rain.avi"}, {0, 11, "/clips/odd\\name #2 \n"}, {3, 39, "/clips/end "}, {4, 0, "\tleading tab"}};
  take.start.clockMs = 987654;
  take.start.bank = 0;
  take.start.blendMode = BLEND_ALTERNATE;
  take.start.level = 31;
  // Above 2147483647, so reading it through a signed 32-bit number would lose it.
  take.start.alternateCounter = 4000000000u;
  take.start.strobeToggle = false;
  take.start.bankUsedGiven = true;
  take.start.bankUsed[0] = take.start.bankUsed[3] = true;
  take.start.latches = {{0, DIK_Q, true, true}, {5, DIK_CAPITAL, true, true}};
  take.start.effectPositions = {{2, DIK_SPACE, 4}};
  // LCONTROL is listed twice on purpose: order and repeats have to survive, so the list must not
  // be treated as a set.
  take.start.effects = {DIK_LCONTROL, DIK_HOME, DIK_LCONTROL};
  // Written as "sync strobe loops 1/16": the second option is off and simply does not appear in
  // the line.
  take.start.sync = {true, false, true, 16};
  // W's loop followed the tempo: doubles that need all 17 digits.
  take.start.layers = {{DIK_Q, 987.123474f}, {DIK_W, -0.5f, true, 0.1 + 0.2, 987.654321, -1.0 / 3.0}};
  // Two events share time 0, so their order in the file has to be kept and not just their times.
  // 0xFE is a code without a key name.
  take.events = {{0, true, DIK_E}, {0, false, DIK_E}, {17, true, 0xFE}, {3999, false, DIK_F12}};
  // A tap tempo before the take, a stop, another tempo after the last event.
  take.beats = {{0, {true, 986'000'123, 468'750}}, {17, {true, -5, 3'000'000}}, {2000, {}}, {4000, {true, 991'654'000, 150'000}}};
  // Heard before the first tick, from a folder of its own.
  take.sound = TakeSound{"/sounds/odd #1 \\ name ", 987'650'250, 21'333, 3500};
  return take;
}

TEST(TakeFile, EveryLineRoundTripsExactly) {
  const Take take = fullTake();
  const std::string text = writeTakeText(take);
  // rfind() with position 0 can match only at the start, so a result of 0 means that the text
  // begins with this.
  EXPECT_EQ(text.rfind("velvamix-take 1\n", 0), 0u) << text;
  EXPECT_NE(text.find("\n17 down 0xFE\n"), std::string::npos) << "a key without a name is written as its code";
  // The expected pieces also fix the order: at equal times a beat line follows the events, as "0
  // up E" before "beat 0". The doubles show why 17 digits are needed: 0.1 + 0.2 is
  // 0.30000000000000004, and "0.3" would be read back as a different number.
  for (const char* line : {"\nsync strobe loops 1/16\n", "\nlayer Q 987.123474\n",
                           "\nlayer W -0.5 0.30000000000000004 987.65432099999998 -0.33333333333333331\n",
                           "\n0 up E\nbeat 0 986000123 468750\n", "\n17 down 0xFE\nbeat 17 -5 3000000\nbeat 2000 off\n",
                           "\n3999 up F12\nbeat 4000 991654000 150000\n",
                           "\nsound 987650250 21333 3500 /sounds/odd \\#1 \\\\ name\\ \n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
  Take again;
  std::string error;
  ASSERT_TRUE(parseTakeText(text, again, error)) << error << "\n" << text;
  EXPECT_EQ(again, take);
}

TEST(TakeFile, AFreshStartNeedsNoStateLines) {
  Take take;
  std::string error;
  // One text tries the freedoms of a hand-written file: an indented line, an empty line, comments,
  // "UP" and "q" in the other case, and a clip path with a blank that runs to the end of its line.
  ASSERT_TRUE(parseTakeText("velvamix-take 1\n# hand-written\nclip 1 0 /a b.avi\n\n  250 down 1  # the key 1\n"
                            "1250 UP q\n",
                            take, error))
      << error;
  EXPECT_EQ(take.start, TakeStart()) << "bank 0, self key, level 15, nothing listed, latch off, sync off";
  EXPECT_TRUE(take.beats.empty());
  ASSERT_EQ(take.clips.size(), 1u);
  EXPECT_EQ(take.clips[0].path, "/a b.avi");
  ASSERT_EQ(take.events.size(), 2u);
  EXPECT_EQ(take.events[0], (TakeEvent{250, true, DIK_1}));
  EXPECT_EQ(take.events[1], (TakeEvent{1250, false, DIK_Q}));
  EXPECT_EQ(take.lengthMs, 1250) << "a take is at least as long as its events";
}

TEST(TakeFile, AByteOrderMarkAndCrlfLineEndsAreRead) {
  Take take;
  std::string error;
  // The three bytes EF BB BF before the first word are the UTF-8 byte order mark. If the carriage
  // returns were not dropped, the clip path below would end in one.
  ASSERT_TRUE(parseTakeText("\xEF\xBB\xBFvelvamix-take 1\r\nclip 0 0 /a.avi\r\n10 down 1\r\n", take, error)) << error;
  ASSERT_EQ(take.clips.size(), 1u);
  EXPECT_EQ(take.clips[0].path, "/a.avi");
  EXPECT_EQ(take.events, (std::vector<TakeEvent>{{10, true, DIK_1}}));
  // Only at the very start.
  EXPECT_FALSE(parseTakeText("velvamix-take 1\n\xEF\xBB\xBF" "10 down 1\n", take, error));
  // The literal is in two parts because a \x escape takes in every hex digit that follows:
  // "\xBF10" would be read as a single, too large escape.
  EXPECT_EQ(error, "line 2: unknown item \"\xEF\xBB\xBF" "10\"");
}

TEST(TakeFile, BadLinesAreRefusedWithTheirLineNumber) {
  // error is the beginning of the expected message, so an entry may stop early. Many values lie
  // just past a limit: 2147483648 is one more than int32_t holds, 149999 and 3000001 surround the
  // allowed beat periods, and 4503599627370497 is 2^52 + 1. The last entry shows the cut: of 200
  // nines the message repeats 80 and an ellipsis.
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {"", "line 0: empty file"},
      {"velvamix-take 2\n", "line 1: not a take file"},
      {"VLXKEY_v01\n", "line 1: not a take file"},
      {"velvamix-take 1\n10 down Q\n5 up Q\n", "line 3: time 5 comes before the 10"},
      {"velvamix-take 1\n10 down DIK_NOPE\n", "line 2: unknown key \"DIK_NOPE\""},
      {"velvamix-take 1\n10 press Q\n", "line 2: \"press\" is neither"},
      {"velvamix-take 1\n10 down\n", "line 2: expected \"MS down KEY\""},
      {"velvamix-take 1\n-5 down Q\n", "line 2: unknown item \"-5\""},
      {"velvamix-take 1\n2147483648 down Q\n", "line 2: time \"2147483648\""},
      {"velvamix-take 1\nclip 12 0 a\n", "line 2: bank \"12\" is not 0 to 11"},
      {"velvamix-take 1\nclip 0 40 a\n", "line 2: key index \"40\""},
      {"velvamix-take 1\nclip 0 1\n", "line 2: expected \"clip BANK INDEX PATH\""},
      {"velvamix-take 1\nclip 0 1 a\nclip 0 1 b\n", "line 3: bank 0 key 1 has a clip already"},
      {"velvamix-take 1\nclip 0 1 a\\\n", "line 2: a backslash ends the line"},
      {"velvamix-take 1\nlevel 32\n", "line 2: expected \"level 0-31\""},
      {"velvamix-take 1\nblend sideways\n", "line 2: expected \"blend\""},
      {"velvamix-take 1\nstrobe maybe\n", "line 2: expected \"strobe on\""},
      {"velvamix-take 1\neffects Q\n", "line 2: Q is not an effect key"},
      {"velvamix-take 1\nlatch 0 Q 2 0\n", "line 2: latch flags are 0 or 1"},
      {"velvamix-take 1\nlayer Q soon\n", "line 2: start \"soon\""},
      {"velvamix-take 1\nlayer Q nan\n", "line 2: start \"nan\""},
      {"velvamix-take 1\nclip 0 10 a\nlayer Q 1\nlayer Q 2\n", "line 4: layer Q is listed twice"},
      {"velvamix-take 1\nclip 0 10 a\nlayer W 1.5\n", "line 3: layer W has no clip in bank 0"},
      {"velvamix-take 1\ntempo 120\n", "line 2: unknown item \"tempo\""},
      {"velvamix-take 1\nclip 0 10 a\nlayer Q 1 1.5 2\n", "line 3: expected \"layer KEY START [SPEED"},
      {"velvamix-take 1\nclip 0 10 a\nlayer Q 1 0 2 3\n", "line 3: speed \"0\" is not above 0 and at most 16"},
      {"velvamix-take 1\nclip 0 10 a\nlayer Q 1 17 2 3\n", "line 3: speed \"17\""},
      {"velvamix-take 1\nclip 0 10 a\nlayer Q 1 1.5 inf 3\n", "line 3: warp clock \"inf\" is not a number"},
      {"velvamix-take 1\nclip 0 10 a\nlayer Q 1 1.5 2 x\n", "line 3: warp position \"x\""},
      {"velvamix-take 1\nsync strobe 1/3\n", "line 2: unknown sync \"1/3\""},
      {"velvamix-take 1\nsync strobe,layers\n", "line 2: unknown sync \"strobe,layers\""},
      {"velvamix-take 1\nsync loops loops\n", "line 2: sync \"loops\" is given twice"},
      {"velvamix-take 1\nsync 1/8 1/2\n", "line 2: sync \"1/2\" is given twice"},
      {"velvamix-take 1\nbeat 10\n", "line 2: expected \"beat MS ANCHOR_US PERIOD_US\" or \"beat MS off\""},
      {"velvamix-take 1\nbeat 10 on\n", "line 2: expected \"beat MS"},
      {"velvamix-take 1\nbeat 10 0 500000 1\n", "line 2: expected \"beat MS"},
      {"velvamix-take 1\nbeat -1 off\n", "line 2: time \"-1\""},
      {"velvamix-take 1\nbeat 10 0 149999\n", "line 2: beat period \"149999\" is not 150000 to 3000000"},
      {"velvamix-take 1\nbeat 10 0 3000001\n", "line 2: beat period"},
      {"velvamix-take 1\nbeat 10 0 0.5e6\n", "line 2: beat period"},
      {"velvamix-take 1\nbeat 10 4503599627370497 500000\n", "line 2: beat anchor \"4503599627370497\" is out of range"},
      {"velvamix-take 1\nbeat 10 1e3 500000\n", "line 2: beat anchor"},
      {"velvamix-take 1\nbeat 10 off\n5 down Q\nbeat 5 off\n", "line 4: time 5 comes before the 10 of the beat above it"},
      {"velvamix-take 1\nsound 0 0 -1\n", "line 2: expected \"sound FIRST_US LATENCY_US ENDS_MS PATH\""},
      {"velvamix-take 1\nsound 0 0 -1 # only a comment\n", "line 2: expected \"sound FIRST_US"},
      {"velvamix-take 1\nsound 1.5 0 -1 a.flac\n", "line 2: sound start \"1.5\" is out of range"},
      {"velvamix-take 1\nsound 0 -3 -1 a.flac\n", "line 2: sound latency \"-3\""},
      {"velvamix-take 1\nsound 0 10000001 -1 a.flac\n", "line 2: sound latency"},
      {"velvamix-take 1\nsound 0 0 -2 a.flac\n", "line 2: sound end \"-2\""},
      {"velvamix-take 1\nsound 0 0 -1 a.flac\nsound 0 0 -1 b.flac\n", "line 3: a second sound line"},
      {"velvamix-take 1\n" + std::string(TAKE_MAX_LINE_BYTES + 1, 'x') + "\n", "line 2: longer than"},
      // What the file said is repeated so that it shows, and only so much.
      {"velvamix-take 1\n10 down Q\x1b[2J\n", "line 2: unknown key \"Q\\x1b[2J\" ("},
      {"velvamix-take 1\ntempo\0\x7f 120\n"s, "line 2: unknown item \"tempo\\x00\\x7f\""},
      {"velvamix-take 1\nclip 0 0x\xff a\n", "line 2: key index \"0x\\xff\" is not"},
      {"velvamix-take 1\nlayer Q " + std::string(200, '9') + "e9999\n", "line 2: start \"" + std::string(80, '9') + "…\" is"},
  };
  for (const Case& c : cases) {
    Take take;
    // Starting with a filled field proves that a failed parse clears the take, and does not merely
    // leave it untouched.
    take.keymapName = "left over";
    std::string error;
    EXPECT_FALSE(parseTakeText(c.text, take, error)) << c.text;
    // Only the first 60 characters are shown, since one entry holds a line longer than
    // TAKE_MAX_LINE_BYTES.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got \"" << error << "\" for " << c.text.substr(0, 60);
    EXPECT_EQ(take, Take()) << "a refused file leaves no half take";
  }
}

// What is no regular file is refused as it is named, a pipe without
// waiting for a writer.
TEST(TakeFile, APipeOrAFolderIsNoTakeAndSaysWhatItIs) {
  std::string folder = (std::filesystem::temp_directory_path() / "velvamix-takefile-XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  const std::string pipe = folder + "/pipe.take";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  Take take;
  std::string pipeError, folderError;
  // Starts as true so that the false expected below can only come from the call.
  bool read = true;
  // Opening a pipe for reading normally blocks until someone opens it for writing, and here nobody
  // does. Without the time limit, a regression would hang the whole test run instead of failing
  // it.
  ASSERT_TRUE(finishesPromptly([&] { read = readTakeFile(pipe, take, pipeError); }, {pipe}));
  EXPECT_FALSE(read);
  EXPECT_EQ(pipeError, "not a regular file: a named pipe");
  EXPECT_FALSE(readTakeFile(folder, take, folderError));
  EXPECT_EQ(folderError, "not a regular file: a folder");
  std::filesystem::remove_all(folder);
}

TEST(TakeFile, FilesAreWrittenWholeOrNotAtAll) {
  std::string folder = (std::filesystem::temp_directory_path() / "velvamix-takefile-XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  const std::string path = folder + "/a.take";
  std::string error;
  // Set to the opposite of the expected answer, so the call has to write it for the check to pass.
  bool existed = true;
  ASSERT_TRUE(writeNewTakeFile(path, fullTake(), existed, error)) << error;
  EXPECT_FALSE(existed);
  Take back;
  ASSERT_TRUE(readTakeFile(path, back, error)) << error;
  EXPECT_EQ(back, fullTake());

  EXPECT_FALSE(readTakeFile(folder + "/missing.take", back, error));
  // A missing file gets this general message, unlike a folder or a pipe, which is named for what
  // it is.
  EXPECT_EQ(error, "cannot be read");
  EXPECT_FALSE(readTakeFile(folder, back, error)) << "a folder is no take";

  // A folder that cannot take a new file, or a name already taken, leaves
  // the old file alone.
  std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  Take other = fullTake();
  // Without its events this take differs from the one on disk, so a write that went through would
  // show when the file is read back.
  other.events.clear();
  const bool written = writeNewTakeFile(path, other, existed, error);
  // The rights come back before any ASSERT can leave the test. The steps below also need them, to
  // create the pipe and to delete the folder.
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
  if (!written) {
    ASSERT_TRUE(readTakeFile(path, back, error)) << error;
    EXPECT_EQ(back, fullTake());
  }  // (root writes anyway)
  // A pipe of the name is taken too, and gets nothing (there is no reader).
  const std::string pipe = folder + "/pipe.take";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  // existed tells a name that was taken from other failures, so a caller can go on and try another
  // name.
  EXPECT_FALSE(writeNewTakeFile(pipe, fullTake(), existed, error));
  EXPECT_TRUE(existed);
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
  // The two entries are a.take and pipe.take. A temporary file left by one of the refused writes
  // would make it three.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2) << "no temporary file left";
  std::filesystem::remove_all(folder);
}

// A sound file beside its take is named by its file name, so the folder can
// move; read back it has the folder it is in now.
TEST(TakeFile, ASoundBesideItsTakeIsNamedRelativeToIt) {
  std::string folder = (std::filesystem::temp_directory_path() / "velvamix-takefile-XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  Take take = fullTake();
  // This path lies in the folder the take is written to, unlike the "/sounds/..." path of
  // fullTake(), which is stored in full.
  take.sound->path = folder + "/2026-12-24_18-00-00_set.flac";
  std::string error;
  bool existed = false;
  ASSERT_TRUE(writeNewTakeFile(folder + "/a.take", take, existed, error)) << error;
  std::ifstream in(folder + "/a.take");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\nsound 987650250 21333 3500 2026-12-24_18-00-00_set.flac\n"), std::string::npos) << text;
  const std::string moved = folder + "-moved";
  // After the rename the old absolute path leads nowhere, so the sound can be found only if its
  // folder is derived from where the take is read.
  std::filesystem::rename(folder, moved);
  Take back;
  ASSERT_TRUE(readTakeFile(moved + "/a.take", back, error)) << error;
  // Fatal, because the next line dereferences the sound.
  ASSERT_TRUE(back.sound);
  EXPECT_EQ(back.sound->path, moved + "/2026-12-24_18-00-00_set.flac");
  std::filesystem::remove_all(moved);
}

}  // namespace
