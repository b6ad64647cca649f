/*
 * Feeds argument lists to the Qt command line reader and checks the result it returns: whether to
 * run, the exit code, the text for each output stream and the parsed options. The tests share a
 * helper that puts the program name in front. Help and version requests end with code 0 and text
 * for standard output, mistakes end with EXIT_USAGE and text for error output, and accepted lines
 * set run and fill the options.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <QStringList>

#include "backends/qt/qt_command_line.h"

namespace {

// The program name takes index 0, as in argv, so read({"--output", "2"}) hands over three strings.
// Leaving it out would make the first real argument look like the program name.
platform::CommandLine read(const std::vector<const char*>& arguments) {
  QStringList list{QStringLiteral("velvamix")};
  for (const char* argument : arguments) list << QString::fromUtf8(argument);
  return platform::qt::readCommandLine(list);
}

TEST(CommandLine, HelpListsEveryOptionOnTheStandardOutput) {
  for (const char* help : {"--help", "-h", "--help-all"}) {
    SCOPED_TRACE(help);
    const platform::CommandLine line = read({help});
    EXPECT_FALSE(line.run);
    EXPECT_EQ(line.exitCode, 0);
    EXPECT_EQ(line.errorOutput, "");
    for (const char* listed : {"Usage: ", "[FILE.kmp | CLIP...]", "--help", "--version", "--output <N>",
                               "--tempo <SOURCE>", "--sync <LIST>", "--division <NOTE>", "--audio-input <DEVICE>",
                               "--stream <URL>", "--osc-port <N>", "--osc-network"})
      EXPECT_NE(line.standardOutput.find(listed), std::string::npos) << listed;
    // Qt's own options are taken but not advertised.
    EXPECT_EQ(line.standardOutput.find("-platform"), std::string::npos);
    EXPECT_EQ(line.standardOutput.find("-style"), std::string::npos);
  }
}

TEST(CommandLine, VersionAnswersWithTheProgramVersion) {
  const platform::CommandLine line = read({"--version"});
  EXPECT_FALSE(line.run);
  EXPECT_EQ(line.exitCode, 0);
  // The literals are joined at compile time, so VELVAMIX_VERSION has to be a string literal macro.
  // The whole text is compared, including the final newline.
  EXPECT_EQ(line.standardOutput, "velvamix " VELVAMIX_VERSION "\n");
}

// One rejected command line. Where the named text carries its own quotes, as in "'0'", the message
// must quote the offending word, and a stray 0 elsewhere does not satisfy the test.
struct MistakeCase {
  std::vector<const char*> arguments;
  const char* named;  // what the message must name
};

class CommandLineMistakes : public ::testing::TestWithParam<MistakeCase> {};

TEST_P(CommandLineMistakes, NameTheMistakeAndExitWithTwo) {
  const platform::CommandLine line = read(GetParam().arguments);
  EXPECT_FALSE(line.run);
  EXPECT_EQ(line.exitCode, platform::EXIT_USAGE);
  EXPECT_EQ(line.standardOutput, "");
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test: it gives 0 when the message begins with the program name and npos otherwise.
  EXPECT_EQ(line.errorOutput.rfind("velvamix: ", 0), 0u) << line.errorOutput;
  EXPECT_NE(line.errorOutput.find(GetParam().named), std::string::npos) << line.errorOutput;
}

// The rows cover unknown options, options whose value is missing at the end of the line, values
// that are refused, and a value given to a plain switch. Port 65536 is one past the largest 16-bit
// number, and "7770x" shows that leading digits alone are not enough.
INSTANTIATE_TEST_SUITE_P(Mistakes, CommandLineMistakes,
                         ::testing::Values(MistakeCase{{"--frobnicate"}, "'frobnicate'"},
                                           MistakeCase{{"set.kmp", "-x"}, "'x'"},
                                           MistakeCase{{"--output"}, "output"},
                                           MistakeCase{{"--output", "0"}, "'0'"},
                                           MistakeCase{{"--output=two"}, "'two'"},
                                           MistakeCase{{"--tempo"}, "tempo"},
                                           MistakeCase{{"set.kmp", "--division"}, "division"},
                                           MistakeCase{{"--stream"}, "stream"},
                                           MistakeCase{{"--osc-port"}, "osc-port"},
                                           MistakeCase{{"--osc-port", "65536"}, "'65536'"},
                                           MistakeCase{{"--osc-port=-1"}, "'-1'"},
                                           MistakeCase{{"--osc-port", "7770x"}, "'7770x'"},
                                           MistakeCase{{"--osc-network=yes"}, "osc-network"}));

TEST(CommandLine, FilesAndTheOutputDisplayAreHandedOn) {
  platform::CommandLine line = read({"set.kmp"});
  EXPECT_TRUE(line.run);
  EXPECT_EQ(line.options.files, std::vector<std::string>{"set.kmp"});
  EXPECT_FALSE(line.options.outputDisplay.has_value());

  line = read({"--output", "2", "a.avi", "b.avi"});
  EXPECT_TRUE(line.run);
  // An empty optional never equals a number, so this also fails when the option was not recorded
  // at all.
  EXPECT_EQ(line.options.outputDisplay, 2);
  EXPECT_EQ(line.options.files, (std::vector<std::string>{"a.avi", "b.avi"}));

  // Qt's own options are left to Qt, and "--" ends the options.
  line = read({"-style", "fusion", "--output=1", "--", "-odd.kmp"});
  EXPECT_TRUE(line.run) << line.errorOutput;
  EXPECT_EQ(line.options.outputDisplay, 1);
  // The single entry shows that "fusion" was consumed as the value of -style and that "--" itself
  // is not kept as a file.
  EXPECT_EQ(line.options.files, std::vector<std::string>{"-odd.kmp"});
}

// The program checks the words itself (app/beat_options.h); they come as written.
TEST(CommandLine, TheBeatOptionsAreHandedOnAsWritten) {
  // Both ways of giving a value are mixed here, and the comma, slash and space inside the values
  // must come through without being split.
  platform::CommandLine line = read(
      {"--tempo", "midi", "--sync=strobe,loops", "--division", "1/8", "--audio-input", "USB mic",
       "--stream", "rtmp://127.0.0.1/live/key", "set.kmp"});
  EXPECT_TRUE(line.run) << line.errorOutput;
  EXPECT_EQ(line.options.streamUrl, "rtmp://127.0.0.1/live/key");
  EXPECT_EQ(line.options.tempo, "midi");
  EXPECT_EQ(line.options.sync, "strobe,loops");
  EXPECT_EQ(line.options.division, "1/8");
  EXPECT_EQ(line.options.audioInput, "USB mic");
  EXPECT_EQ(line.options.files, std::vector<std::string>{"set.kmp"});

  line = read({"set.kmp"});
  // The expression is false only if all five options are unset, so one left filled in by default
  // would fail here.
  EXPECT_FALSE(line.options.tempo || line.options.sync || line.options.division || line.options.audioInput ||
               line.options.streamUrl);
}

TEST(CommandLine, TheOscOptionsAreHandedOn) {
  platform::CommandLine line = read({"set.kmp"});
  EXPECT_FALSE(line.options.oscPort.has_value());
  EXPECT_FALSE(line.options.oscNetwork);

  // Both ends of the accepted range are tried. Port 0 is a given value, distinct from the empty
  // optional above, and 65535 is the last one before the refused 65536.
  for (const auto& [port, given] : {std::pair{"0", 0}, std::pair{"1", 1}, std::pair{"65535", 65535}}) {
    line = read({"--osc-port", port, "--osc-network"});
    EXPECT_TRUE(line.run) << line.errorOutput;
    EXPECT_EQ(line.options.oscPort, given);
    EXPECT_TRUE(line.options.oscNetwork);
  }
}

}  // namespace
