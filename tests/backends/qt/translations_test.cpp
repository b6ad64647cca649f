// The translation files against each other, against the code and against
// what the program has built in.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "backends/qt/qt_translation.h"
#include "platform/file_kind.h"
#include "platform/services.h"
#include "platform/translation.h"

namespace {

struct Entry {
  QString translation;
  QString type;  // "unfinished", "obsolete", "vanished" or empty
};
using Key = std::pair<QString, QString>;  // context, source
using Entries = std::map<Key, Entry>;

// Reads a .ts file in one pass. A context's name comes before its messages and a source before its
// translation, so the last context and source read form the key when a translation turns up. An
// unreadable file fails the test and gives an empty map.
Entries readTs(const QString& path) {
  Entries entries;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "cannot read " << path.toStdString();
    return entries;
  }
  QXmlStreamReader xml(&file);
  QString context, source;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"name") {
      context = xml.readElementText();
    } else if (xml.name() == u"source") {
      source = xml.readElementText();
    } else if (xml.name() == u"translation") {
      // Read before the text: readElementText moves on to the end tag, where the attributes are
      // gone.
      const QString type = xml.attributes().value(QStringLiteral("type")).toString();
      // A repeated context and source overwrites the earlier entry, so each pair is held once.
      entries[{context, source}] = Entry{xml.readElementText(), type};
    }
  }
  // A parse error also ends the loop above, leaving the entries read so far; without this a
  // damaged file would look merely short.
  EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
  return entries;
}

QString describe(const Key& key) { return key.first + QStringLiteral(": \"") + key.second + u'"'; }

// The mnemonic letter of a menu text ("&F" in "File(&F)"), or none.
QString mnemonic(const QString& text) {
  // Takes the character after a single &: "File(&F)" gives "F", and a text without & gives an
  // empty string.
  static const QRegularExpression pattern(QStringLiteral("&([^&])"));
  const QRegularExpressionMatch match = pattern.match(text);
  return match.hasMatch() ? match.captured(1) : QString();
}

class TranslationFiles : public ::testing::Test {
 protected:
  Entries japanese = readTs(QStringLiteral(VELVAMIX_TS_JA));
  Entries english = readTs(QStringLiteral(VELVAMIX_TS_EN));
};

TEST_F(TranslationFiles, BothHoldEveryTextTranslated) {
  // With no entries the loop below would pass without testing anything.
  ASSERT_FALSE(japanese.empty());
  // Each file is compared with the other in turn, so a text missing from either one is found.
  for (const auto& [name, entries, other] :
       {std::tuple{"ja", &japanese, &english}, std::tuple{"en", &english, &japanese}}) {
    for (const auto& [key, entry] : *entries) {
      SCOPED_TRACE(std::string(name) + " " + describe(key).toStdString());
      EXPECT_EQ(entry.type, QString()) << "not finished";
      EXPECT_FALSE(entry.translation.isEmpty());
      EXPECT_TRUE(other->count(key)) << "missing from the other translation";
    }
  }
}

TEST_F(TranslationFiles, JapaneseIsTheSourceTextByteForByte) {
  for (const auto& [key, entry] : japanese)
    EXPECT_EQ(entry.translation, key.second) << describe(key).toStdString();
}

TEST_F(TranslationFiles, EnglishKeepsMnemonicsAndTheLineBeforeAPath) {
  for (const auto& [key, entry] : english) {
    SCOPED_TRACE(describe(key).toStdString());
    // Only the presence of a letter has to agree, not the letter itself, as a translation may
    // choose another.
    EXPECT_EQ(mnemonic(key.second).isEmpty(), mnemonic(entry.translation).isEmpty());
    // A path is appended after such a text; losing the line break would put it on the same line.
    EXPECT_EQ(key.second.endsWith(u'\n'), entry.translation.endsWith(u'\n'));
  }
  // Every entry of a menu has a letter of its own.
  std::map<QString, QString> taken;
  for (const auto& [key, entry] : english) {
    // The texts named here are left out of the comparison, so they may share a letter with the
    // others.
    if (key.first != u"Menu" || key.second.startsWith(u"File") || key.second.startsWith(u"Help") ||
        key.second.startsWith(u"Motion") || key.second.contains(u"バージョン"))
      continue;
    // Mnemonics ignore case, so "&S" and "&s" would clash. A text without one counts as the empty
    // letter, and two of those clash as well.
    const QString letter = mnemonic(entry.translation).toLower();
    EXPECT_FALSE(taken.count(letter)) << entry.translation.toStdString() << " and " << taken[letter].toStdString();
    taken[letter] = entry.translation;
  }
}

// A text written in the code but missing from the files (or left in them
// after the code dropped it) fails here: lupdate run on the sources must find
// exactly the texts the files hold.
TEST_F(TranslationFiles, HoldExactlyTheTextsOfTheCode) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString scanned = dir.filePath(QStringLiteral("scan.ts"));
  // lupdate rewrites the file it is given, so it works on a copy. Starting from the English file
  // keeps the finished translations, and only new texts come out unfinished.
  ASSERT_TRUE(QFile::copy(QStringLiteral(VELVAMIX_TS_EN), scanned));
  QStringList arguments = QString::fromUtf8(VELVAMIX_LUPDATE_OPTIONS).split(u';');
  arguments << QStringLiteral("-target-language") << QStringLiteral("en") << QStringLiteral(VELVAMIX_SOURCE_DIR)
            << QStringLiteral("-ts") << scanned;
  QProcess lupdate;
  lupdate.start(QStringLiteral(VELVAMIX_LUPDATE), arguments);
  // Also false when the tool could not be started, so the exit code below belongs to a real run.
  ASSERT_TRUE(lupdate.waitForFinished(60000));
  ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();

  const Entries found = readTs(scanned);
  // A text new in the code is missing from the English file and marked unfinished in the scan;
  // either sign fails.
  for (const auto& [key, entry] : found)
    EXPECT_TRUE(english.count(key) && entry.type.isEmpty())
        << describe(key).toStdString()
        << " is in the code but not translated (cmake --build build --target velvamix_update_translations)";
  for (const auto& [key, entry] : english)
    EXPECT_TRUE(found.count(key)) << describe(key).toStdString() << " is no longer in the code";
}

TEST_F(TranslationFiles, TheProgramShowsEachTextInTheLanguageChosen) {
  {
    platform::qt::QtTranslation translation(platform::UiLanguage::English);
    platform::ScopedServices installed(platform::servicesWith({.translation = &translation}));
    for (const auto& [key, entry] : english) {
      // Named variables, because the lookup takes bare pointers into these bytes and they must
      // outlive the call.
      const QByteArray context = key.first.toUtf8(), source = key.second.toUtf8();
      // The English pass goes through the installed service, as the program does; the Japanese one
      // below asks the translation object directly.
      EXPECT_EQ(QString::fromStdString(platform::localized({context.constData(), source.constData()})),
                entry.translation)
          << describe(key).toStdString();
    }
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
  }
  // Created after the block above has closed, so the English translation is already gone and
  // cannot answer for the Japanese one.
  platform::qt::QtTranslation translation(platform::UiLanguage::Japanese);
  for (const auto& [key, entry] : japanese) {
    const QByteArray context = key.first.toUtf8(), source = key.second.toUtf8();
    EXPECT_EQ(QString::fromStdString(translation.translate({context.constData(), source.constData()})), key.second);
  }
  // Qt's own buttons speak Japanese too.
  EXPECT_TRUE(translation.hasQtTranslation());
  // Shows that the Qt translation is in use and not merely loaded: the same lookup gave "&Yes"
  // under English.
  EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
}

// The editor names what a path is in the words the tool and the readers
// use, so a refusal reads the same everywhere in English.
TEST(Translation, EachFileKindReadsInEnglishAsTheToolNamesIt) {
  using platform::FileKind;
  platform::qt::QtTranslation translation(platform::UiLanguage::English);
  for (FileKind kind : {FileKind::FOLDER, FileKind::NAMED_PIPE, FileKind::CHARACTER_DEVICE, FileKind::BLOCK_DEVICE,
                        FileKind::SOCKET, FileKind::OTHER})
    EXPECT_EQ(translation.translate(platform::fileKindText(kind)), platform::fileKindName(kind));
}

TEST(Translation, WithoutAServiceTextsShowInTheirSourceForm) {
  // A service left installed by another test would make the next line test its translation and not
  // the fallback.
  ASSERT_EQ(platform::services().translation, nullptr);
  EXPECT_EQ(platform::localized(VELVAMIX_TEXT("Stage", "フルスクリーンにできません")), "フルスクリーンにできません");
}

}  // namespace
