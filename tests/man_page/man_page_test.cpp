/*
 * Turns the help printed by a program into a man page, tested stage by stage on literal text.
 * splitHelp parts the usage from the body, listedCommands finds the commands in that body, and the
 * roff functions escape and mark up words and paragraphs. manPage at the end puts the pieces into
 * a template. The expected strings are exact, so a changed line break or escape in the output
 * fails here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help_text.h"
#include "man_page.h"
#include "roff_text.h"

namespace {

// Both spellings, "Usage:" and "usage:", are taken. A line starting with the program's name begins
// another usage, while the deeper indented "[--fps F]" is joined to the one before it with a
// single space. Blank lines around the body are dropped, those inside it are kept.
TEST(HelpText, UsageLinesAreJoinedAndNameTheProgramNotItsPath) {
  const HelpText qtStyle = splitHelp(
      "Usage: build/src/app/velvamix [options] [FILE.kmp | CLIP...]\n"
      "Velvamix opens the editor.\n"
      "\n"
      "Options:\n"
      "  -h, --help    Displays help.\n",
      "velvamix");
  EXPECT_EQ(qtStyle.usage, std::vector<std::string>{"velvamix [options] [FILE.kmp | CLIP...]"});
  EXPECT_EQ(qtStyle.body, (std::vector<std::string>{"Velvamix opens the editor.", "", "Options:", "  -h, --help    Displays help."}));

  const HelpText twoWays = splitHelp(
      "usage: velvamix-tool render --keymap FILE.kmp --frames N\n"
      "                            [--fps F]\n"
      "       velvamix-tool render --take FILE\n"
      "\n"
      "Plays a performance.\n"
      "\n",
      "velvamix-tool");
  EXPECT_EQ(twoWays.usage, (std::vector<std::string>{"velvamix-tool render --keymap FILE.kmp --frames N [--fps F]",
                                                      "velvamix-tool render --take FILE"}));
  EXPECT_EQ(twoWays.body, std::vector<std::string>{"Plays a performance."});
}

// A command is made of the leading lowercase words, so "keymap show FILE.kmp" gives "keymap show"
// and "check CLIP..." gives "check". The two render lines give one command. The indented "not
// listed" is passed over because its paragraph is not headed "commands:", and the closing "Run"
// line is no part of the list.
TEST(HelpText, CommandsAreTheLowercaseWordsOfTheListEachOnce) {
  const HelpText help = splitHelp(
      "usage: velvamix-tool COMMAND [ARGS...]\n"
      "\n"
      "Prepares clips: no commands here.\n"
      "  not listed\n"
      "\n"
      "commands:\n"
      "  check CLIP...                 tell which clips are accepted\n"
      "  keymap show FILE.kmp          list a keymap\n"
      "  render --keymap FILE.kmp ...  play a script\n"
      "  render --take FILE ...        play a take\n"
      "  version                       print the version\n"
      "\n"
      "Run 'velvamix-tool COMMAND --help'.\n",
      "velvamix-tool");
  EXPECT_EQ(listedCommands(help), (std::vector<std::string>{"check", "keymap show", "render", "version"}));
}

// A hyphen becomes a minus sign where an option starts and inside that option, also after a
// bracket, bar or quote; in "16-bit" and "N-1" it stays. A dot or apostrophe at the start of a
// line would make roff read a request, so \& goes before it. A backslash is written as \e.
TEST(RoffText, OptionsAreMinusSignsAndNothingIsTakenForARequest) {
  struct Case {
    const char* text;
    const char* roff;
  } cases[] = {
      {"--audio-input DEVICE", "\\-\\-audio\\-input DEVICE"},
      {"16-bit colour, tick N-1", "16-bit colour, tick N-1"},
      {"as ffmpeg's -q:v (default 3)", "as ffmpeg's \\-q:v (default 3)"},
      {"[--fps F]|(-h)", "[\\-\\-fps F]|(\\-h)"},
      {".kmp files", "\\&.kmp files"},
      {"'-' is standard output", "\\&'\\-' is standard output"},
      {"C:\\clips", "C:\\eclips"},
  };
  for (const Case& c : cases) EXPECT_EQ(roffText(c.text), c.roff) << c.text;
}

// Capitals and words in angle brackets are placeholders, the latter losing their brackets. Square
// brackets, bars and commas stay in roman between the font changes. Unlike in running text, the
// hyphen of "velvamix-tool" is escaped here, as the name is something to type.
TEST(RoffText, CommandWordsBoldPlaceholdersItalic) {
  EXPECT_EQ(roffCommandWords("velvamix-tool prepare [--fit fill|fit] VIDEO..."),
            "\\fBvelvamix\\-tool\\fR \\fBprepare\\fR [\\fB\\-\\-fit\\fR \\fBfill\\fR|\\fBfit\\fR] \\fIVIDEO...\\fR");
  EXPECT_EQ(roffCommandWords("-h, --output <N>"), "\\fB\\-h\\fR, \\fB\\-\\-output\\fR \\fIN\\fR");
}

// The indented "fill or fit" continues the description above it and gets no tag of its own. The
// blank line after the list gives .PP, without which the last sentence would be set as part of the
// --all item.
TEST(HelpBody, OptionListsBecomeTaggedParagraphsWithTheirContinuations) {
  const std::string roff = helpBodyToRoff(
      {
          "Makes clips.",
          "",
          "  --fit FIT   how another shape fits:",
          "              fill or fit",
          "  --all       all of them",
          "",
          "A copy is written whole.",
      },
      true);
  EXPECT_EQ(roff,
            "Makes clips.\n"
            ".TP\n\\fB\\-\\-fit\\fR \\fIFIT\\fR\nhow another shape fits:\nfill or fit\n"
            ".TP\n\\fB\\-\\-all\\fR\nall of them\n"
            ".PP\nA copy is written whole.\n");
}

// "file:" follows a line of text with no blank line between, so it stays text, whereas
// "Arguments:" stands alone and becomes a heading. The flag chooses the kind: true gives a section
// in capitals, false a bold line within the current section. The .nf and .fi pair keeps the sample
// output's line breaks.
TEST(HelpBody, AOneWordHeadingOpensASectionOnlyAsAParagraphOfItsOwn) {
  // "file:" ends a sentence; the lines under it are output as printed.
  EXPECT_EQ(helpBodyToRoff({"Prints one line per", "file:", "  AUDIO: 128.0 BPM", "  failed AUDIO: REASON",
                            "The tempo is steady."},
                           true),
            "Prints one line per\nfile:\n.RS\n.nf\nAUDIO: 128.0 BPM\nfailed AUDIO: REASON\n.fi\n.RE\nThe tempo is steady.\n");
  const std::vector<std::string> listed = {"Opens the editor.", "", "Arguments:", "  files   A keymap.", "",
                                           "Run it."};
  EXPECT_EQ(helpBodyToRoff(listed, true),
            "Opens the editor.\n.SH ARGUMENTS\n.TP\n\\fBfiles\\fR\nA keymap.\n.PP\nRun it.\n");
  EXPECT_EQ(helpBodyToRoff(listed, false),
            "Opens the editor.\n.PP\n.B Arguments\n.TP\n\\fBfiles\\fR\nA keymap.\n.PP\nRun it.\n");
}

// With commands present, the synopsis shows their own usage lines and not the general "tool
// COMMAND". The "commands:" list in the help becomes a section, and @COMMANDS@ adds a subsection
// for each command with its usage and body.
TEST(ManPage, TheTemplateIsFilledWithTheUsageHelpAndCommandsOfTheProgram) {
  ProgramHelp program;
  program.version = "0.92";
  program.help = splitHelp("usage: tool COMMAND\n\nDoes things.\n\ncommands:\n  check CLIP   check clips\n", "tool");
  // The name is given by hand beside the command's own help, which is split with the program's
  // name "tool" and not with "check".
  program.commands.emplace_back("check", splitHelp("usage: tool check CLIP...\n\nChecks.\n", "tool"));
  EXPECT_EQ(manPage(".TH TOOL 1 \"2026\" \"Tool @VERSION@\"\n.SH SYNOPSIS\n@SYNOPSIS@\n.SH DESCRIPTION\n@HELP@\n"
                    "@COMMANDS@\n.SH SEE ALSO\n",
                    program),
            ".TH TOOL 1 \"2026\" \"Tool 0.92\"\n"
            ".SH SYNOPSIS\n\\fBtool\\fR \\fBcheck\\fR \\fICLIP...\\fR\n"
            ".SH DESCRIPTION\nDoes things.\n.SH COMMANDS\n.TP\n\\fBcheck\\fR \\fICLIP\\fR\ncheck clips\n"
            ".SS check\n\\fBtool\\fR \\fBcheck\\fR \\fICLIP...\\fR\n.PP\nChecks.\n"
            ".SH SEE ALSO\n");
}

}  // namespace
