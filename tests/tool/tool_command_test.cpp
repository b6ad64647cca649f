// The subcommands through the built tool: what they print, their exit
// status, the files they write and leave alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>

#include <sys/stat.h>

#include "pipe_watchdog.h"
#include "../render/reference_mixer.h"
#include "../render/test_clips.h"
#include "tool_runner.h"

namespace {

// Gives a test its own scratch folder with good.avi in it, a clip that "check" accepts. The tool
// runs as a separate program, so tests see only its exit status, its two output streams and the
// files it leaves.
class ToolCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClipImage frame;
    // The three values are a pixel's bytes in stored order, blue first as in a BMP. The thumbnail
    // test finds them again in the same order.
    frame.fill(200, 100, 7);
    good = folder.path("good.avi");
    ASSERT_TRUE(writeRawAvi(good, {frame, frame}, 10, 1));
  }
  ScratchFolder folder;
  std::string good;
};

TEST_F(ToolCommandTest, CheckNamesTheFailedTestOfEachClip) {
  const std::string wide = folder.path("wide.avi"), low = folder.path("low.avi"), flipped = folder.path("flipped.avi"),
                    deep = folder.path("deep.avi"), text = folder.path("notes.avi");
  // Each of these four clips is wrong in one respect only, so the test named in its "rejected"
  // line is certain: one pixel too wide, one row too short, rows stored from the top, or 16 bits.
  ASSERT_TRUE(writeRawAviOfSize(wide, 321, 240, 24, 1, false));
  ASSERT_TRUE(writeRawAviOfSize(low, 320, 239, 24, 1, false));
  ASSERT_TRUE(writeRawAviOfSize(flipped, 320, 240, 24, 1, true));
  ASSERT_TRUE(writeRawAviOfSize(deep, 320, 240, 16, 1, false));
  writeWholeFile(text, "not a video\n");
  // A rejected clip does not stop the command. All seven are reported in the order given, and a
  // single rejection is enough for status 1.
  ToolRun run = runVelvamixTool({"check", good, wide, low, flipped, deep, text, folder.path("gone.avi")});
  EXPECT_EQ(run.status, 1);
  std::istringstream lines(run.out);
  std::vector<std::string> got;
  for (std::string line; std::getline(lines, line);) got.push_back(line);
  ASSERT_EQ(got.size(), 7u) << run.out;
  EXPECT_EQ(got[0], "accepted " + good);
  // The failed test, and what frame 0 held where there was one.
  EXPECT_EQ(got[1], "rejected " + wide + ": width (321, needs 320)");
  EXPECT_EQ(got[2], "rejected " + low + ": height (239, needs 240)");
  EXPECT_EQ(got[3], "rejected " + flipped + ": height (stored top row first, needs bottom row first)");
  EXPECT_EQ(got[4], "rejected " + deep + ": bit count (16, needs 24)");
  EXPECT_EQ(got[5], "rejected " + text + ": cannot open");
  EXPECT_EQ(got[6], "rejected " + folder.path("gone.avi") + ": cannot open");

  // The same clip named twice is checked and reported twice. Status 0 needs every clip accepted.
  ToolRun allGood = runVelvamixTool({"check", good, good});
  EXPECT_EQ(allGood.status, 0);
  EXPECT_EQ(allGood.out, "accepted " + good + "\naccepted " + good + "\n");
}

TEST_F(ToolCommandTest, ThumbnailIsAStandardBmpOfTheKeyPicture) {
  const std::string bmp = folder.path("key.bmp");
  ToolRun run = runVelvamixTool({"thumbnail", good, bmp});
  ASSERT_EQ(run.status, 0) << run.err;
  std::string bytes = readWholeFile(bmp);
  // 14 bytes of file header, then 2348: an info header of 40, one colour entry of 4, and 32 x 24
  // pixels of 3 bytes, which is 2304.
  ASSERT_EQ(bytes.size(), 14u + 2348u);
  // Puts four bytes together with the lowest first, whatever the byte order of the machine. The
  // casts to unsigned char keep a byte of 128 or more from turning negative and spilling into the
  // higher bits.
  auto le32 = [&](size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8 |
                                 static_cast<unsigned char>(bytes[at + 2]) << 16 |
                                 static_cast<unsigned char>(bytes[at + 3]) << 24);
  };
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  EXPECT_EQ(le32(2), 14u + 2348u);
  // The pixels begin after both headers and the colour entry: 14 + 40 + 4.
  EXPECT_EQ(le32(10), 58u);
  EXPECT_EQ(le32(14), 40u);                     // biSize
  EXPECT_EQ(le32(18), 32u);                     // biWidth
  EXPECT_EQ(le32(22), 24u);                     // biHeight, bottom row first
  // Two 16-bit fields read as one number: the 1 is in the low half and the 24 in the high half.
  EXPECT_EQ(le32(26), 1u | 24u << 16);          // biPlanes, biBitCount
  EXPECT_EQ(le32(34), 2304u);                   // biSizeImage
  EXPECT_EQ(le32(54), 0u);                      // the zero colour entry
  // Stepping by 3 through all rows works because a row is 32 x 3 = 96 bytes, a multiple of 4, so a
  // BMP needs no padding between rows.
  for (size_t i = 58; i < bytes.size(); i += 3) {  // a flat frame averages to itself
    ASSERT_EQ(static_cast<unsigned char>(bytes[i]), 200);
    ASSERT_EQ(static_cast<unsigned char>(bytes[i + 1]), 100);
    ASSERT_EQ(static_cast<unsigned char>(bytes[i + 2]), 7);
  }
}

TEST_F(ToolCommandTest, ThumbnailOfAnUnreadableClipFailsAndKeepsTheOldFile) {
  const std::string text = folder.path("notes.avi"), bmp = folder.path("key.bmp");
  writeWholeFile(text, "not a video\n");
  // An output file from before is put in place so that a failed run can be seen to leave it as it
  // was.
  writeWholeFile(bmp, "old");
  ToolRun run = runVelvamixTool({"thumbnail", text, bmp});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("cannot open"), std::string::npos) << run.err;
  EXPECT_TRUE(readWholeFile(bmp) == "old");
  // The three are good.avi from the fixture, notes.avi and key.bmp. A half-written temporary file
  // would be a fourth.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.root()), {}), 3);  // no leftovers
}

TEST_F(ToolCommandTest, KeymapShowListsEntriesInFileOrder) {
  const std::string kmp = folder.path("list.kmp");
  // Bank 2 lists key 20 before key 10, key indexes beyond the panel, and key
  // 20 a second time; all as stored, none merged, paths escaped as a take's
  // clip lines write them.
  writeWholeFile(kmp, keymapFileBytes({{0, 0, "/clips/a.avi"}, {2, 20, "/clips/with space.avi"}, {2, 10, "C:\\a.avi"},
                                       {2, 40, "/clips/forty.avi"}, {2, 100, "/clips/hidden.avi"},
                                       {2, 20, "/clips/again.avi"}, {11, 39, "/clips/last.avi"}}));
  ToolRun run = runVelvamixTool({"keymap", "show", kmp});
  EXPECT_EQ(run.status, 0) << run.err;
  // The backslash is doubled because it starts an escape in this output: the stored C:\a.avi is
  // printed as C:\\a.avi. Blanks inside a path stay as they are.
  EXPECT_EQ(run.out,
            "0 0 /clips/a.avi\n2 20 /clips/with space.avi\n2 10 C:\\\\a.avi\n2 40 /clips/forty.avi\n"
            "2 100 /clips/hidden.avi\n2 20 /clips/again.avi\n11 39 /clips/last.avi\n");
}

// A path with a line break or a terminal's control bytes prints on one line,
// escaped as a take's clip line writes it.
TEST_F(ToolCommandTest, PathsPrintOnOneLine) {
  // The name holds a real line break and a real escape byte. No such file exists, which does not
  // matter, since only the way the path is printed is tested.
  const std::string odd = folder.path("two\nlines\x1b[2J.avi");
  // What is expected in print: a backslash and "n" for the line break, and "\x1b" for the escape
  // byte. The "[2J" after it is ordinary text and passes unchanged.
  const std::string printed = folder.path("two\\nlines\\x1b[2J.avi");
  ToolRun check = runVelvamixTool({"check", odd});
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.out, "rejected " + printed + ": cannot open\n");

  const std::string kmp = folder.path("odd.kmp");
  // The keymap stores the path with its raw bytes. The escaping is done when it is shown, not when
  // it is saved.
  writeWholeFile(kmp, keymapFileBytes({{0, 0, odd}, {0, 1, "C:\\clips\\a.avi"}}));
  ToolRun show = runVelvamixTool({"keymap", "show", kmp});
  EXPECT_EQ(show.status, 0) << show.err;
  EXPECT_EQ(show.out, "0 0 " + printed + "\n0 1 C:\\\\clips\\\\a.avi\n");

  ToolRun thumbnail = runVelvamixTool({"thumbnail", odd, folder.path("t.bmp")});
  EXPECT_EQ(thumbnail.status, 1);
  // Messages on the error output follow the same rule as the listing, so a path cannot break them
  // into two lines either.
  EXPECT_EQ(thumbnail.err, "velvamix-tool thumbnail: " + printed + ": no thumbnail: cannot open\n");
}

// --at names a key as render scripts and takes do, or its index after "#";
// a bare number of two digits (the old index form) is refused, not guessed at.
TEST_F(ToolCommandTest, KeymapMakeAtTakesKeyNamesAndHashIndexes) {
  const std::string kmp = folder.path("at.kmp");
  // The digit keys do not match their indexes: key 1 has index 0 and key 0 has index 9. Q is 10 in
  // either case, SLASH is 39, and the raw code 0x1E lands on 20.
  ToolRun made = runVelvamixTool({"keymap", "make", kmp, "--at", "0:1", good, "--at", "0:0", good, "--at", "0:q", good,
                                  "--at", "0:#5", good, "--at", "11:SLASH", good, "--at", "2:0x1E", good});
  ASSERT_EQ(made.status, 0) << made.err;
  ToolRun shown = runVelvamixTool({"keymap", "show", kmp});
  // The clips were given in the order 0:1, 0:0, 0:q, 0:#5, but are listed by bank and index: 0, 5,
  // 9, 10. The file is laid out by key, not by argument.
  EXPECT_EQ(shown.out, "0 0 " + good + "\n0 5 " + good + "\n0 9 " + good + "\n0 10 " + good + "\n2 20 " + good +
                           "\n11 39 " + good + "\n");

  // message is only a part of the expected error, looked for anywhere in the error output.
  struct Case {
    std::string at;
    std::string message;
  } cases[] = {
      {"0:12", "key in \"0:12\" is a bare number: write 0:#12 for the key index, or a key name such as 0:Q"},
      {"3:01", "write 3:#01"},
      {"0:#40", "key index in \"0:#40\" is not #0..#39"},
      {"0:#", "key index in \"0:#\""},
      {"0:#Q", "key index in \"0:#Q\""},
      {"0:F1", "key in \"0:F1\" is not one of the 40 clip keys"},
      {"0:", "key in \"0:\" is not one of the 40 clip keys"},
      {"12:Q", "bank in \"12:Q\" is not 0..11"},
      {"F1:Q", "bank in \"F1:Q\""},
      {"Q", "--at wants BANK:KEY"},
      {"0:1", "key 0:#0 given twice"},  // after 0:#0
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"keymap", "make", folder.path("no.kmp"), "--at", c.at, good};
    // The last case needs a key that is already taken. The extra arguments go in after the output
    // file, so "0:#0" is read first and "0:1", the same key by another name, is refused.
    if (c.message.find("twice") != std::string::npos) args.insert(args.begin() + 3, {"--at", "0:#0", good});
    ToolRun run = runVelvamixTool(args);
    // A bad --at is an error of usage, so the status is 2 and no keymap may be created.
    EXPECT_EQ(run.status, 2) << c.at;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.at << ": " << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder.path("no.kmp"))) << c.at;
  }
}

TEST_F(ToolCommandTest, KeymapShowRefusesWhatIsNoKeymap) {
  const std::string text = folder.path("text.kmp"), cut = folder.path("cut.kmp");
  writeWholeFile(text, "just some text, not a keymap");
  std::string bytes = keymapFileBytes({{0, 0, "/clips/a.avi"}, {1, 5, "/clips/b.avi"}});
  writeWholeFile(cut, bytes.substr(0, bytes.size() - 30));  // ends inside bank 1's entry
  struct Case {
    std::string path;
    std::string out;
    // What was readable before the damage is still printed: the cut file gives its first entry on
    // the standard output and the complaint on the error output, with status 1.
    std::string message;
  } cases[] = {
      {folder.path("none.kmp"), "", "cannot be read"},
      {folder.root().string(), "", "not a regular file: a folder"},
      {text, "", "not a keymap file"},
      {cut, "0 0 /clips/a.avi\n", "damaged: the file ends inside bank 1, entry 0"},
  };
  for (const Case& c : cases) {
    ToolRun run = runVelvamixTool({"keymap", "show", c.path});
    EXPECT_EQ(run.status, 1) << c.path;
    EXPECT_EQ(run.out, c.out) << c.path;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.path << ": " << run.err;
  }
}

// Every file a command reads, named as a pipe (or a device, or a folder):
// refused at once with what it is, where waiting for a writer would hang
// the command forever. A clip that is a pipe inside a keymap or a take is
// one that cannot be opened, and the render goes on without it.
TEST_F(ToolCommandTest, NoCommandWaitsOnAPipeOrOpensADevice) {
  const std::string pipe = folder.path("pipe.avi"), raw = folder.path("o.raw"), events = folder.path("e.txt"),
                    kmp = folder.path("k.kmp"), withPipe = folder.path("with-pipe.kmp"),
                    take = folder.path("t.take"), sub = folder.path("sub");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::filesystem::create_directory(sub);
  writeWholeFile(events, "0 down 1\n");
  writeWholeFile(kmp, keymapFileBytes({{0, 0, good}}));
  // These two files are sound in themselves and only point to the pipe as a clip, which is the
  // case where the render still ends with status 0.
  writeWholeFile(withPipe, keymapFileBytes({{0, 0, pipe}}));
  writeWholeFile(take, "velvamix-take 1\nclip 0 0 " + pipe + "\n0 down 1\n");
  // One shared wording, so every command is held to the same description of a pipe.
  const std::string why = ": not a regular file: a named pipe";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;  // the whole standard output
    std::string err;  // a line of the error output, or "" for none
  } cases[] = {
      {{"check", pipe, "/dev/null", sub},
       1,
       "rejected " + pipe + why + "\nrejected /dev/null: not a regular file: a character device\nrejected " + sub +
           ": not a regular file: a folder\n",
       ""},
      {{"thumbnail", pipe, folder.path("t.bmp")}, 1, "", "velvamix-tool thumbnail: " + pipe + ": no thumbnail" + why},
      {{"prepare", "--out", folder.path("clips"), pipe}, 1, "failed " + pipe + why + "\n", ""},
      {{"tempo", pipe, "/dev/null", sub},
       1,
       "failed " + pipe + why + "\nfailed /dev/null: not a regular file: a character device\nfailed " + sub +
           ": not a regular file: a folder\n",
       ""},
      {{"keymap", "show", pipe}, 1, "", "velvamix-tool keymap show: " + pipe + why},
      {{"keymap", "make", folder.path("new.kmp"), pipe}, 1, "", "rejected " + pipe + why},
      {{"render", "--take", pipe, "--raw", raw}, 1, "", "velvamix-tool render: " + pipe + why},
      {{"render", "--keymap", pipe, "--events", events, "--frames", "2", "--raw", raw},
       1,
       "",
       "velvamix-tool render: " + pipe + why},
      {{"render", "--keymap", kmp, "--events", pipe, "--frames", "2", "--raw", raw},
       1,
       "",
       "velvamix-tool render: " + pipe + why},
      {{"render", "--keymap", withPipe, "--events", events, "--frames", "2", "--raw", raw}, 0, "", ""},
      {{"render", "--take", take, "--frames", "2", "--raw", raw},
       0,
       "",
       "velvamix-tool render: warning: clip " + pipe + " cannot be opened; its key shows nothing"},
  };
  for (const Case& c : cases) {
    // Uses the first three arguments, so a case added to the table needs at least that many.
    SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args[2]);
    ToolRun run;
    // The pipe is handed over together with a limit of 20 seconds. If the command does not finish
    // in time, the test stops here, because run would hold nothing worth checking.
    ASSERT_TRUE(finishesPromptly([&] { run = runVelvamixTool(c.args); }, {pipe}, std::chrono::seconds(20)))
        << "waits on the pipe";
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.out, c.out);
    if (!c.err.empty()) {
      // The added line break makes the message match up to the end of its line, so extra words
      // after it would fail.
      EXPECT_NE(run.err.find(c.err + "\n"), std::string::npos) << run.err;
    }
  }
}

TEST_F(ToolCommandTest, KeymapMakePlacesClipsAndNeverReplacesAFile) {
  const std::string bad = folder.path("bad.avi"), kmp = folder.path("made.kmp");
  ASSERT_TRUE(writeRawAviOfSize(bad, 640, 480, 24, 1, false));
  const std::string atPath = folder.path("later.avi");  // placed as given, not tested
  // The later.avi clip goes to index 0 of bank 0 and the last --at to Q in bank 3. The clips
  // without a place fill the free keys in order: good takes index 1, bad is refused and uses up no
  // key, and the second good takes index 2.
  ToolRun run = runVelvamixTool({"keymap", "make", kmp, "--at", "0:#0", atPath, good, bad, "--at", "3:Q", good, good});
  // The status reports the refused clip even though the keymap was written with the others, as the
  // listing below shows.
  EXPECT_EQ(run.status, 1);  // one clip refused
  EXPECT_NE(run.err.find("rejected " + bad + ": width"), std::string::npos) << run.err;
  ToolRun shown = runVelvamixTool({"keymap", "show", kmp});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.out, "0 0 " + atPath + "\n0 1 " + good + "\n0 2 " + good + "\n3 10 " + good + "\n");

  // The whole file is compared, so a rewrite with even slightly different content would be
  // noticed.
  const std::string before = readWholeFile(kmp);
  ToolRun again = runVelvamixTool({"keymap", "make", kmp, good});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("exists"), std::string::npos) << again.err;
  EXPECT_EQ(readWholeFile(kmp), before);

  const std::string empty = folder.path("empty.kmp");
  ToolRun none = runVelvamixTool({"keymap", "make", empty});
  EXPECT_EQ(none.status, 0) << none.err;
  // No clips at all is allowed and gives a valid keymap without entries, which takes up 34 bytes.
  EXPECT_EQ(readWholeFile(empty).size(), 34u);
}

TEST_F(ToolCommandTest, UsageErrorsNameWhatIsWrongAndExit2) {
  const std::string kmp = folder.path("k.kmp"), events = folder.path("e.txt"), raw = folder.path("o.raw");
  // The keymap and the script exist and can be read, so a case can fail only through its
  // arguments.
  writeWholeFile(kmp, keymapFileBytes({}));
  writeWholeFile(events, "");
  // The same output spelt otherwise: through ".", and through a folder that
  // is not there and "..".
  const std::string sameRaw = folder.path("./o.raw"), roundabout = folder.path("no-such/../o.raw");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{}, "usage: velvamix-tool"},
      {{"dance"}, "unknown command \"dance\""},
      {{"check"}, "no clip given"},
      {{"check", "--fast", good}, "unknown option --fast"},
      {{"thumbnail", good}, "needs a clip and an output file"},
      {{"keymap"}, "needs 'show' or 'make'"},
      {{"keymap", "list"}, "unknown keymap command"},
      {{"keymap", "show"}, "no keymap file given"},
      {{"keymap", "make"}, "no output file given"},
      {{"keymap", "make", kmp + "2", "--at", "12:0", good}, "bank in \"12:0\""},
      {{"keymap", "make", kmp + "2", "--at", "0:40", good}, "key in \"0:40\""},
      {{"keymap", "make", kmp + "2", "--at", "0:0"}, "needs a clip path"},
      {{"keymap", "make", kmp + "2", "--at", "1:2", good, "--at", "1:3", good, "--at", "1:2", good}, "given twice"},
      {{"render", "--events", events, "--frames", "1", "--raw", raw}, "--keymap FILE.kmp is required"},
      {{"render", "--keymap", kmp, "--frames", "1", "--raw", raw}, "--events FILE is required"},
      {{"render", "--take", events, "--keymap", kmp, "--raw", raw}, "--take comes in place of --keymap and --events"},
      {{"render", "--take", events, "--events", events, "--raw", raw}, "--take comes in place of --keymap and --events"},
      {{"render", "--take", events, "--frames", "0", "--raw", raw}, "--frames wants"},
      {{"render", "--keymap", kmp, "--events", events, "--raw", raw}, "--frames N is required"},
      {{"render", "--keymap", kmp, "--events", events, "--frames", "0", "--raw", raw}, "--frames wants"},
      {{"render", "--keymap", kmp, "--events", events, "--frames", "ten", "--raw", raw}, "--frames wants"},
      {{"render", "--keymap", kmp, "--events", events, "--frames", "1"}, "give --raw OUT or --video OUT"},
      {{"render", "--keymap", kmp, "--events", events, "--frames", "1", "--fps", "0", "--raw", raw}, "--fps wants"},
      {{"render", "--keymap", kmp, "--events", events, "--frames", "1", "--format", "rgb888", "--raw", raw},
       "--format is rgb565 or rgb555"},
      {{"render", "--keymap", kmp, "--keymap", kmp, "--events", events, "--frames", "1", "--raw", raw},
       "--keymap given more than once"},
      {{"render", "--keymap"}, "--keymap needs a value"},
      {{"render", "--keymap", kmp, "--events", events, "--frames", "1", "--raw", raw, "--video", raw},
       "--raw and --video name the same file"},
      {{"render", "--keymap", kmp, "--events", events, "--frames", "1", "--raw", raw, "--video", sameRaw},
       "--raw and --video name the same file"},
      {{"render", "--keymap", kmp, "--events", events, "--frames", "1", "--raw", raw, "--video", roundabout},
       "--raw and --video name the same file"},
      {{"render", "--keymap", kmp, "--events", events, "--frames", "1", "--raw", "o.raw", "--video", "./o.raw"},
       "--raw and --video name the same file"},
      {{"render", "--keymap", kmp, "--events", events, "--frames", "1", "--video", "o.mkv", "--size", "640x480"},
       "--size is for a stream"},
      {{"render", "--keymap", kmp, "--events", events, "--frames", "1", "--video", "udp://127.0.0.1:9", "--size",
        "800x600"},
       "--size is 320x240, 640x480 or 1280x960"},
  };
  for (const Case& c : cases) {
    ToolRun run = runVelvamixTool(c.args);
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    // Status 2 is for a wrong command line, while a command that was understood but failed ends
    // with 1. The message belongs on the error output, which is why the standard output must stay
    // empty.
    EXPECT_EQ(run.status, 2) << joined;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << joined << ": " << run.err;
    EXPECT_EQ(run.out, "") << joined;
  }
  // The arguments are judged before an output is opened: not even the cases with a usable --raw
  // path leave a file behind.
  EXPECT_FALSE(std::filesystem::exists(raw));
  EXPECT_FALSE(std::filesystem::exists(kmp + "2"));
}

TEST_F(ToolCommandTest, EverySubcommandHasHelp) {
  const std::vector<std::vector<std::string>> commands = {
      {"--help"}, {"check", "--help"}, {"thumbnail", "--help"}, {"keymap", "--help"},
      {"keymap", "show", "--help"}, {"keymap", "make", "--help"}, {"render", "--help"},
      {"tempo", "--help"}};
  for (const std::vector<std::string>& args : commands) {
    ToolRun run = runVelvamixTool(args);
    EXPECT_EQ(run.status, 0) << args[0];
    // Help that was asked for is a normal result: it goes to the standard output with status 0.
    // The same usage text after an empty command line goes to the error output with status 2.
    EXPECT_EQ(run.out.rfind("usage: velvamix-tool", 0), 0u) << args[0];
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(ToolCommandTest, RenderReportsBadInputByName) {
  const std::string kmp = folder.path("k.kmp"), events = folder.path("e.txt"), raw = folder.path("o.raw");
  writeWholeFile(kmp, keymapFileBytes({{0, 0, good}}));
  writeWholeFile(events, "0 down 1\n# fine so far\n2 down SHIFT\n");
  // An older output lies at the target path, so the failing renders have something they could
  // wrongly replace.
  writeWholeFile(raw, "previous");
  ToolRun badLine = runVelvamixTool({"render", "--keymap", kmp, "--events", events, "--frames", "3", "--raw", raw});
  EXPECT_EQ(badLine.status, 1);
  EXPECT_NE(badLine.err.find(events + ": line 3: unknown key \"SHIFT\""), std::string::npos) << badLine.err;
  const std::string text = folder.path("text.kmp");
  writeWholeFile(text, "hello");
  // The script is put right before the next run, which leaves the keymap as the only thing wrong
  // there.
  writeWholeFile(events, "0 down 1\n");
  ToolRun notKeymap = runVelvamixTool({"render", "--keymap", text, "--events", events, "--frames", "3", "--raw", raw});
  EXPECT_EQ(notKeymap.status, 1);
  EXPECT_NE(notKeymap.err.find("not a keymap file"), std::string::npos) << notKeymap.err;
  // Keymap and script are both good now. The output cannot be created because its folder does not
  // exist, and the tool does not make one.
  ToolRun noFolder = runVelvamixTool(
      {"render", "--keymap", kmp, "--events", events, "--frames", "3", "--raw", folder.path("no/such/o.raw")});
  EXPECT_EQ(noFolder.status, 1);
  EXPECT_NE(noFolder.err.find("cannot create"), std::string::npos) << noFolder.err;
  EXPECT_EQ(readWholeFile(raw), "previous");  // nothing is replaced by a failed render
}

#ifdef VELVAMIX_FFMPEG_PATH
// The video file holds the very pictures of the raw output, widened to 8 bits
// by repeating each field's top bits (FFV1 is lossless).
TEST_F(ToolCommandTest, VideoIsTheRawPicturesWidenedLosslessly) {
  ClipImage a = patternImage(1, 0), b = patternImage(2, 0);
  const std::string clipA = folder.path("a.avi"), clipB = folder.path("b.avi");
  ASSERT_TRUE(writeRawAvi(clipA, {a}, 10, 1));
  ASSERT_TRUE(writeRawAvi(clipB, {b}, 10, 1));
  const std::string kmp = folder.path("v.kmp"), events = folder.path("v.txt");
  writeWholeFile(kmp, keymapFileBytes({{0, 0, clipA}, {0, 1, clipB}}));
  writeWholeFile(events, "0 down 1\n1 down 2\n2 down LCONTROL\n");
  // Both formats are run because their bits are laid out differently: green has 6 bits in rgb565
  // and 5 in rgb555, and red starts one bit lower in rgb555.
  for (const char* format : {"rgb565", "rgb555"}) {
    const std::string raw = folder.path(std::string(format) + ".raw"), video = folder.path(std::string(format) + ".mkv");
    ToolRun run = runVelvamixTool({"render", "--keymap", kmp, "--events", events, "--frames", "3", "--format", format,
                                   "--raw", raw, "--video", video});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string decoded = folder.path(std::string(format) + ".rgb");
    // The video is decoded back to 3 plain bytes per pixel. The single quotes keep the shell from
    // splitting a path with a blank in it.
    std::string command = std::string(VELVAMIX_FFMPEG_PATH) + " -loglevel error -y -i '" + video +
                          "' -f rawvideo -pix_fmt rgb24 '" + decoded + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string rawBytes = readWholeFile(raw), rgb = readWholeFile(decoded);
    ASSERT_EQ(rawBytes.size(), 3u * PICTURE_PIXELS * 2);
    ASSERT_EQ(rgb.size(), 3u * PICTURE_PIXELS * 3);
    const bool is555 = std::string(format) == "rgb555";
    // Repeating the top bits maps the full range exactly: 31 becomes 248 + 7 = 255, 17 becomes 136
    // + 4 = 140, and 63 of 6 bits becomes 252 + 3 = 255. A shift alone would leave white at 248.
    auto widen = [](int v, int bits) { return bits == 5 ? (v << 3 | v >> 2) : (v << 2 | v >> 4); };
    // Mismatches are counted and reported once per format, not once per pixel, which could flood
    // the output.
    int wrong = 0;
    for (size_t i = 0; i < 3u * PICTURE_PIXELS; ++i) {
      // A raw pixel is two bytes, the low one first. In the lines below the shift binds more
      // tightly than the &, so p >> 11 & 31 moves the field down and then masks it.
      int p = static_cast<unsigned char>(rawBytes[2 * i]) | static_cast<unsigned char>(rawBytes[2 * i + 1]) << 8;
      int r = is555 ? widen(p >> 10 & 31, 5) : widen(p >> 11 & 31, 5);
      int g = is555 ? widen(p >> 5 & 31, 5) : widen(p >> 5 & 63, 6);
      int bl = widen(p & 31, 5);
      wrong += static_cast<unsigned char>(rgb[3 * i]) != r || static_cast<unsigned char>(rgb[3 * i + 1]) != g ||
               static_cast<unsigned char>(rgb[3 * i + 2]) != bl;
    }
    EXPECT_EQ(wrong, 0) << format;
  }
}
#endif

#ifdef VELVAMIX_FFMPEG_PATH
// prepare: one line per video in order, the copies in --out or the folder of
// prepared clips, reused when unchanged; keymap make --prepare places them.
TEST_F(ToolCommandTest, PrepareReportsEachVideoAndKeymapMakePlacesTheCopies) {
  // The blank in the name is deliberate: it has to survive in the report, in the name of the copy
  // and in the keymap.
  const std::string video = folder.path("phone clip.mp4"), text = folder.path("notes.txt");
  const std::string command = std::string(VELVAMIX_FFMPEG_PATH) +
                              " -nostdin -loglevel error -y -f lavfi -i testsrc2=size=640x360:rate=25:duration=1 "
                              "-c:v libx264 -pix_fmt yuv420p '" + video + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  writeWholeFile(text, "not a video\n");
  const std::string out = folder.path("copies");

  // One of each outcome in a single run: a video to convert, a clip that is already fine, and a
  // text. The text alone makes the status 1, and the other two are still dealt with.
  ToolRun run = runVelvamixTool({"prepare", "--fit", "fit", "--out", out, video, good, text});
  EXPECT_EQ(run.status, 1) << run.err;
  std::istringstream lines(run.out);
  std::vector<std::string> got;
  for (std::string line; std::getline(lines, line);) got.push_back(line);
  ASSERT_EQ(got.size(), 3u) << run.out;
  // The copy's name goes on after "phone clip-" with a part the test does not predict, so only the
  // beginning is compared and the full path is taken from the line itself.
  const std::string prefix = "prepared " + video + " -> " + out + "/phone clip-";
  ASSERT_EQ(got[0].rfind(prefix, 0), 0u) << got[0];
  // The path starts 4 characters after the beginning of " -> ". The ASSERT above guarantees that
  // the arrow is there.
  const std::string copy = got[0].substr(got[0].find(" -> ") + 4);
  EXPECT_EQ(got[1], "kept " + good);
  EXPECT_EQ(got[2].rfind("failed " + text + ": not a video file", 0), 0u) << got[2];
  EXPECT_EQ(runVelvamixTool({"check", copy}).status, 0);
  // Only the converted video adds a file. The kept clip is used where it lies and the failed text
  // leaves nothing behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out), {}), 1);

  // Unchanged: the same copy, nothing else written.
  ToolRun again = runVelvamixTool({"prepare", "--fit=fit", "--out", out, video});
  // The option is spelt "--fit=fit" this time. Both spellings must mean the same setting, or the
  // existing copy would not be found again.
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.out, "prepared " + video + " -> " + copy + "\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out), {}), 1);

  // All four are errors of usage: an unknown fit, a quality out of range, no video at all, and
  // --fit for keymap make without --prepare.
  for (const std::vector<std::string>& wrong :
       {std::vector<std::string>{"prepare", "--fit", "crop", video}, {"prepare", "--quality", "0", video},
        {"prepare"}, {"keymap", "make", folder.path("x.kmp"), "--fit", "fit", video}}) {
    SCOPED_TRACE(wrong.back());
    EXPECT_EQ(runVelvamixTool(wrong).status, 2);
  }

  // keymap make --prepare, with the default folder under XDG_DATA_HOME.
  const std::string data = folder.path("data");
  ::setenv("XDG_DATA_HOME", data.c_str(), 1);
  const std::string kmp = folder.path("set.kmp");
  // The tool inherits this process's environment, so the variable set above reaches it. It is
  // removed again right after the run, to leave later runs and tests unaffected.
  ToolRun make = runVelvamixTool({"keymap", "make", kmp, "--prepare", good, video});
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(make.status, 0) << make.err;
  ToolRun show = runVelvamixTool({"keymap", "show", kmp});
  std::istringstream entries(show.out);
  std::vector<std::string> shown;
  for (std::string line; std::getline(entries, line);) shown.push_back(line);
  ASSERT_EQ(shown.size(), 2u) << show.out;
  EXPECT_EQ(shown[0], "0 0 " + good);
  // The good clip is placed by its own path, while the video is replaced by its copy under the
  // data folder. The copy's name again has an ending that is not predicted.
  ASSERT_EQ(shown[1].rfind("0 1 " + data + "/velvamix/clips/phone clip-", 0), 0u) << shown[1];
  // Cutting off the 4 characters of "0 1 " leaves the path.
  EXPECT_EQ(runVelvamixTool({"check", shown[1].substr(4)}).status, 0);
  // Without --prepare the video is refused as before.
  EXPECT_EQ(runVelvamixTool({"keymap", "make", folder.path("plain.kmp"), video}).status, 1);
}

// prepare takes a folder as the editor takes a dropped one: the files
// directly in it, in name order; a still picture becomes a clip; each file's
// progress goes to the error output, away from a terminal a line at each
// tenth.
TEST_F(ToolCommandTest, PrepareTakesFoldersInNameOrderAndStillsAndShowsProgress) {
  const std::string shoot = folder.path("shoot"), empty = folder.path("empty"), poster = folder.path("poster.png");
  // The subfolder gets a video named 0.mp4, which would come first by name. It must not turn up,
  // since folders inside a folder are not entered.
  std::filesystem::create_directories(shoot + "/sub");
  std::filesystem::create_directories(empty);
  // Ends in "-i ", so each use appends its own test source and output name.
  const std::string ffmpeg = std::string(VELVAMIX_FFMPEG_PATH) + " -nostdin -loglevel error -y -f lavfi -i ";
  const std::string moving = ffmpeg + "testsrc2=size=160x120:rate=10:duration=0.5 ";
  for (const std::string& name : {shoot + "/b take.mp4", shoot + "/a.gif", shoot + "/sub/0.mp4"})
    ASSERT_EQ(std::system((moving + "'" + name + "'").c_str()), 0) << name;
  for (const std::string& name : {poster, shoot + "/c still.png"})
    ASSERT_EQ(std::system((ffmpeg + "testsrc2=size=640x480 -frames:v 1 -update 1 '" + name + "'").c_str()), 0);
  // A file in a folder that is no video or picture is passed over in silence, whereas a text named
  // directly on the command line is reported as failed.
  writeWholeFile(shoot + "/d.txt", "not a video\n");
  const std::string out = folder.path("copies");

  ToolRun run = runVelvamixTool({"prepare", "--out", out, shoot, poster, empty});
  EXPECT_EQ(run.status, 1) << run.err;
  std::istringstream lines(run.out);
  std::vector<std::string> got;
  for (std::string line; std::getline(lines, line);) got.push_back(line);
  // Five lines: the three usable files of the folder at the folder's place in the arguments, then
  // the poster, then the empty folder.
  ASSERT_EQ(got.size(), 5u) << run.out;
  const std::vector<std::string> sources{shoot + "/a.gif", shoot + "/b take.mp4", shoot + "/c still.png", poster};
  for (size_t i = 0; i < sources.size(); ++i) {
    SCOPED_TRACE(sources[i]);
    // Fatal, because the next line cuts the copy's path out of this one and needs the arrow to be
    // there.
    ASSERT_EQ(got[i].rfind("prepared " + sources[i] + " -> " + out + "/", 0), 0u) << got[i];
    EXPECT_EQ(runVelvamixTool({"check", got[i].substr(got[i].find(" -> ") + 4)}).status, 0);
  }
  EXPECT_EQ(got[4], "failed " + empty + ": no videos or pictures in the folder");

  // Every line a bar of 20 as full as its figure says; each file from 0 to
  // 100 %, in the order prepared.
  const std::regex bar(R"(\[([# ]{20})\] (\d+) % (.+))");
  // Each line has to match the pattern in full, so anything else on the error output, such as a
  // stray warning, fails the test as well.
  std::istringstream errLines(run.err);
  std::vector<std::string> finished;
  // -1 stands for "no line yet". Like a 100, it means that the next line starts a new file and has
  // to show 0.
  int lastPercent = -1;
  for (std::string line; std::getline(errLines, line);) {
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(line, parts, bar)) << line;
    const int percent = std::stoi(parts[2]);
    // Each of the 20 places stands for 5 percent, rounded down: 47 % fills 9 of them.
    EXPECT_EQ(std::count(parts[1].first, parts[1].second, '#'), percent / 5) << line;
    if (lastPercent == 100 || lastPercent == -1) {
      EXPECT_EQ(percent, 0) << line;
    }
    if (percent == 100) finished.push_back(parts[3]);
    lastPercent = percent;
  }
  // Progress names the file without its folder. The empty folder has nothing to prepare and so
  // shows no bar.
  EXPECT_EQ(finished, (std::vector<std::string>{"a.gif", "b take.mp4", "c still.png", "poster.png"})) << run.err;
}

// prepare --all also prepares clips whose pictures are coded from others, for
// faster keys; MJPEG and uncompressed clips are kept even so, and without
// --all every clip is kept. The copy itself is kept by --all.
TEST_F(ToolCommandTest, PrepareAllAlsoPreparesInterFrameClips) {
  // Both clips are made at 320 x 240 and both are kept without --all, so only the way their
  // pictures are coded can explain the different outcomes with it.
  const std::string h264 = folder.path("keys.mp4"), mjpeg = folder.path("mjpeg.avi");
  const std::string source = std::string(VELVAMIX_FFMPEG_PATH) +
                             " -nostdin -loglevel error -y -f lavfi -i testsrc2=size=320x240:rate=10:duration=0.5 ";
  ASSERT_EQ(std::system((source + "-c:v libx264 -pix_fmt yuv420p '" + h264 + "'").c_str()), 0);
  ASSERT_EQ(std::system((source + "-c:v mjpeg -pix_fmt yuvj420p '" + mjpeg + "'").c_str()), 0);
  const std::string out = folder.path("copies");
  struct Case {
    bool all;
    std::string clip;
    std::string outcome;
  };
  for (const Case& c : {Case{true, h264, "prepared"}, Case{true, mjpeg, "kept"}, Case{true, good, "kept"},
                        Case{false, h264, "kept"}, Case{false, mjpeg, "kept"}}) {
    SCOPED_TRACE(c.clip + (c.all ? " --all" : ""));
    std::vector<std::string> args{"prepare", "--out", out, c.clip};
    // The option goes in right after "prepare". Without it the arguments are the same, so the runs
    // differ in nothing else.
    if (c.all) args.insert(args.begin() + 1, "--all");
    ToolRun run = runVelvamixTool(args);
    EXPECT_EQ(run.status, 0) << run.err;
    // A kept clip's line ends after its path, and a prepared one's goes on with the arrow.
    // Checking the character after the path tells them apart.
    EXPECT_EQ(run.out.rfind(c.outcome + " " + c.clip + (c.outcome == "kept" ? "\n" : " -> "), 0), 0u) << run.out;
  }
  // Five runs, but only the H.264 clip with --all makes a copy. Its later run without --all is
  // "kept" even though that copy exists.
  ASSERT_EQ(std::distance(std::filesystem::directory_iterator(out), {}), 1);
  const std::string copy = std::filesystem::directory_iterator(out)->path().string();
  EXPECT_EQ(runVelvamixTool({"check", copy}).status, 0);
  // The copy needs no further preparing, so running --all over its own results does not pile up
  // copies of copies.
  EXPECT_EQ(runVelvamixTool({"prepare", "--all", "--out", out, copy}).out, "kept " + copy + "\n");
}
#endif

}  // namespace
