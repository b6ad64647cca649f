// velvamix-tool tempo on WAV files of synthesised drum loops.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sstream>

#include "../backends/aubio/drum_loops.h"
#include "../backends/aubio/wav_file.h"
#include "tool_runner.h"

namespace {

// getline drops the newlines, and one at the very end adds no empty line, so the size is the
// number of lines printed.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class ToolTempoTest : public ::testing::Test {
 protected:
  std::string loop(const std::string& name, const DrumLoop& drums) {
    const std::string path = folder.path(name);
    // EXPECT, because ASSERT cannot be used in a method that returns a value. A file that was not
    // written still fails the test.
    EXPECT_TRUE(writeWavFile(path, synthesiseDrumLoop(drums), drums.sampleRate));
    return path;
  }
  ScratchFolder folder;
};

TEST_F(ToolTempoTest, PrintsTempoAndFirstBeatOfEachFileOrWhyNot) {
  // The two loops differ in style, tempo, sample rate and first beat, one of them starting right
  // at 0, so a fixed answer could not pass for both.
  const std::string house = loop("house.wav", {.style = DrumStyle::FOUR_ON_THE_FLOOR, .bpm = 128, .seconds = 8,
                                               .firstBeatSeconds = 0.112, .sampleRate = 48000});
  const std::string swung =
      loop("swung.wav", {.style = DrumStyle::SWUNG_HIP_HOP, .bpm = 90, .seconds = 8, .firstBeatSeconds = 0.0});
  const std::string silence = folder.path("silence.wav"), blip = folder.path("blip.wav"),
                    text = folder.path("notes.wav");
  ASSERT_TRUE(writeWavFile(silence, std::vector<float>(44100 * 5, 0.0f), 44100));
  // Two seconds of a real beat, under the 3 the tool asks for, so the length alone is what it can
  // object to.
  const std::string shortLoop = loop("short.wav", {.style = DrumStyle::BREAKBEAT, .bpm = 140, .seconds = 2});
  writeWholeFile(text, "not a sound\n");

  // One run takes both good and bad files. A failure must not stop the files after it, and the
  // lines come in the order of the arguments.
  ToolRun run = runVelvamixTool({"tempo", house, swung, silence, shortLoop, text, folder.path("gone.wav")});
  EXPECT_EQ(run.status, 1);
  // A file's failure is part of the result and goes to standard output with the tempos, so
  // standard error stays empty.
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> lines = linesOf(run.out);
  ASSERT_EQ(lines.size(), 6u) << run.out;
  // Matches a line such as "house.wav: 128.0 BPM, first beat 0.112 s" and pins the number of
  // decimals: one for the tempo, three for the beat.
  const std::regex found("(.*): ([0-9]+\\.[0-9]) BPM, first beat ([0-9]+\\.[0-9]{3}) s");
  const struct {
    std::string path;
    double bpm, firstBeat;
  } expected[] = {{house, 128.0, 0.112}, {swung, 90.0, 0.0}};
  for (size_t i = 0; i < 2; ++i) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(lines[i], match, found)) << lines[i];
    EXPECT_EQ(match[1], expected[i].path);
    EXPECT_NEAR(std::stod(match[2]), expected[i].bpm, 0.1) << lines[i];
    EXPECT_NEAR(std::stod(match[3]), expected[i].firstBeat, 0.02) << lines[i];
  }
  EXPECT_EQ(lines[2], "failed " + silence + ": no steady beat between 85 and 180 BPM");
  EXPECT_EQ(lines[3], "failed " + shortLoop + ": too short to tell a tempo (under 3 s)");
  EXPECT_EQ(lines[4].rfind("failed " + text + ": not a sound file", 0), 0u) << lines[4];
  EXPECT_EQ(lines[5], "failed " + folder.path("gone.wav") + ": no such file");

  // Status 0 needs a tempo for the files given; the run above ended with 1 for its four failures.
  ToolRun allFound = runVelvamixTool({"tempo", swung});
  EXPECT_EQ(allFound.status, 0);
  EXPECT_EQ(linesOf(allFound.out).size(), 1u);
}

// The output is for other programs to read, so neither words nor numbers may follow the locale;
// German would write 100,0 for 100.0. The missing file brings a failure line into the comparison.
TEST_F(ToolTempoTest, SaysTheSameInEveryLanguage) {
  const std::string path =
      loop("break.wav", {.style = DrumStyle::BREAKBEAT, .bpm = 100, .seconds = 6, .firstBeatSeconds = 0.25});
  const ToolRun plain = runVelvamixTool({"tempo", path, folder.path("gone.wav")});
  ::setenv("LC_ALL", "ja_JP.UTF-8", 1);
  ::setenv("LANGUAGE", "ja", 1);
  // The child gets this process's environment as it is now, so the variables set just above apply
  // to this run.
  const ToolRun japanese = runVelvamixTool({"tempo", path, folder.path("gone.wav")});
  ::setenv("LC_ALL", "de_DE.UTF-8", 1);
  ::setenv("LANGUAGE", "de", 1);
  const ToolRun german = runVelvamixTool({"tempo", path, folder.path("gone.wav")});
  ::unsetenv("LC_ALL");
  ::unsetenv("LANGUAGE");
  EXPECT_EQ(plain.status, 1);
  // Matches up to the first decimal only, so a beat found a little beside 0.25 still passes.
  EXPECT_NE(plain.out.find(" BPM, first beat 0.2"), std::string::npos) << plain.out;
  EXPECT_EQ(japanese.out, plain.out);
  EXPECT_EQ(german.out, plain.out);
}

TEST_F(ToolTempoTest, WantsAFile) {
  ToolRun run = runVelvamixTool({"tempo"});
  // Status 2 marks a wrong command line, apart from the 1 for files that failed, and its message
  // goes to standard error.
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "velvamix-tool tempo: no sound file given\nTry 'velvamix-tool tempo --help'.\n");
}

}  // namespace
