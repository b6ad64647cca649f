/*
 * Turns the program's arguments into a CommandLine: options for a run, or an exit code with text
 * to print. Every option is declared before the one parse, and the values are read after it.
 * Syntax errors are answered first, then help, then version, then bad numbers, so "--help --output
 * 0" prints the help. Nothing is printed and the process is not ended here; that is left to the
 * caller.
 */
#include "backends/qt/qt_command_line.h"

#include <QCommandLineParser>
#include <QFile>

#include "resources/resources.h"

namespace platform::qt {
namespace {

// Paths go back to the file system's own encoding, while the other text values are passed on as
// UTF-8.
std::string fileSystemPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Makes a result that stops the program before it runs. Help and version fill out with exit code
// 0; usage errors fill err with EXIT_USAGE.
CommandLine endWith(int exitCode, const QString& out, const QString& err) {
  CommandLine line;
  line.run = false;
  line.exitCode = exitCode;
  line.standardOutput = out.toStdString();
  line.errorOutput = err.toStdString();
  return line;
}

}  // namespace

CommandLine readCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Velvamix, a live video-mixing instrument: opens the editor, on the keymap or with the clips named."));
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  const QCommandLineOption output(QStringLiteral("output"),
                                  QStringLiteral("Perform on display <N> (1 is the first display)."),
                                  QStringLiteral("N"));
  parser.addOption(output);
  // The beat for this run only; the program checks the words.
  const QCommandLineOption tempo(QStringLiteral("tempo"),
                                 QStringLiteral("Take the tempo from <SOURCE>: tap (the Tab key), midi (MIDI clock), "
                                                "audio (the sound of the audio input) or off."),
                                 QStringLiteral("SOURCE"));
  const QCommandLineOption sync(QStringLiteral("sync"),
                                QStringLiteral("Play on the beat what <LIST> names, separated by commas: strobe, "
                                               "layers, loops."),
                                QStringLiteral("LIST"));
  const QCommandLineOption division(QStringLiteral("division"),
                                    QStringLiteral("Step the strobe and the layers by <NOTE>: 1/1, 1/2, 1/4 (the "
                                                   "beat), 1/8 or 1/16."),
                                    QStringLiteral("NOTE"));
  const QCommandLineOption audioInput(QStringLiteral("audio-input"),
                                      QStringLiteral("Hear and record the sound of <DEVICE> with every take: a "
                                                     "capture device's name, or default."),
                                      QStringLiteral("DEVICE"));
  const QCommandLineOption stream(QStringLiteral("stream"),
                                  QStringLiteral("Stream every performance of this run live to <URL> (rtmp://host/app/key, "
                                                 "srt://host:port or udp://host:port), over what Output > Stream... "
                                                 "remembers."),
                                  QStringLiteral("URL"));
  const QCommandLineOption oscPort(QStringLiteral("osc-port"),
                                   QStringLiteral("Listen for OSC on UDP port <N> in this run (0 does not listen)."),
                                   QStringLiteral("N"));
  const QCommandLineOption oscNetwork(QStringLiteral("osc-network"),
                                      QStringLiteral("Listen for OSC on the local network in this run, not only on "
                                                     "this computer: anyone on the network can then play."));
  // Must come before parse(), which reports an option it does not know as an error.
  parser.addOptions({tempo, sync, division, audioInput, stream, oscPort, oscNetwork});
  // Qt's own options stay for the QApplication that follows ("-style fusion").
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  // Declared with a value so that parse() accepts them and takes the word after them: otherwise
  // "-style" would be an unknown option, and "fusion" could not be told from a file. Their values
  // are not read here, and the help leaves them out.
  for (const char* qtOption : {"platform", "display", "style", "stylesheet", "qwindowgeometry", "qwindowtitle"}) {
    QCommandLineOption option(QString::fromLatin1(qtOption), QString(), QStringLiteral("value"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("A keymap to open, or clips to add."),
                               QStringLiteral("[FILE.kmp | CLIP...]"));

  // parse() only reports a failure; process() would print the message and exit by itself.
  if (!parser.parse(arguments))
    return endWith(EXIT_USAGE, {},
                   QStringLiteral("velvamix: %1\nTry 'velvamix --help'.\n").arg(parser.errorText()));
  // addHelpOption() also declares --help-all, which gets the same text here.
  if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) return endWith(0, parser.helpText(), {});
  if (parser.isSet(version))
    return endWith(0, QStringLiteral("velvamix %1\n").arg(QString::fromUtf8(programVersion())), {});

  CommandLine line;
  if (parser.isSet(output)) {
    // toInt gives 0 for a word that is no number, so number tells a failed reading apart. "2"
    // passes; "0", "-1" and "two" end with the usage error. If the option is repeated, value()
    // gives the last one.
    bool number = false;
    const int display = parser.value(output).toInt(&number);
    if (!number || display < 1)
      return endWith(EXIT_USAGE, {},
                     QStringLiteral("velvamix: --output needs a display number from 1 on, not '%1'\n"
                                    "Try 'velvamix --help'.\n")
                         .arg(parser.value(output)));
    // Kept as typed, counting from 1; without --output the field keeps its default.
    line.options.outputDisplay = display;
  }
  if (parser.isSet(oscPort)) {
    bool number = false;
    const int port = parser.value(oscPort).toInt(&number);
    // Unlike the display, 0 is allowed and means no listening. 65535 is the highest UDP port, so
    // "65536" is refused.
    if (!number || port < 0 || port > 65535)
      return endWith(EXIT_USAGE, {},
                     QStringLiteral("velvamix: --osc-port needs a port from 1 to 65535, or 0 for none, not '%1'\n"
                                    "Try 'velvamix --help'.\n")
                         .arg(parser.value(oscPort)));
    line.options.oscPort = port;
  }
  // Assigned in any case, so leaving the option out gives false; the options around it keep their
  // defaults when absent.
  line.options.oscNetwork = parser.isSet(oscNetwork);
  // These texts are handed on as typed, so a misspelt word passes through here without an error.
  if (parser.isSet(tempo)) line.options.tempo = parser.value(tempo).toStdString();
  if (parser.isSet(sync)) line.options.sync = parser.value(sync).toStdString();
  if (parser.isSet(division)) line.options.division = parser.value(division).toStdString();
  if (parser.isSet(audioInput)) line.options.audioInput = parser.value(audioInput).toStdString();
  if (parser.isSet(stream)) line.options.streamUrl = parser.value(stream).toStdString();
  // Files keep the order in which they were typed, and a keymap is not told apart from clips here.
  for (const QString& file : parser.positionalArguments()) line.options.files.push_back(fileSystemPath(file));
  return line;
}

}  // namespace platform::qt
