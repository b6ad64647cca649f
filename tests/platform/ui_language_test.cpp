/*
 * Checks which interface language uiLanguageFromEnvironment picks from the locale variables. One
 * test body runs over a table of environments and hands the function a lookup that answers from
 * the row's map, so the table supplies the variables instead of the environment of the machine
 * running the tests.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/ui_language.h"

namespace {

using platform::UiLanguage;

// The name ends up in the generated test's name, so it must be unique in the table and made of
// letters, digits or underscores.
struct EnvironmentCase {
  const char* name;
  std::map<std::string, std::string> variables;
  UiLanguage expected;
};

class UiLanguageTest : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(UiLanguageTest, FollowsTheLocaleAsGettextDoes) {
  const EnvironmentCase& c = GetParam();
  const auto lookup = [&c](const char* name) -> const char* {
    const auto found = c.variables.find(name);
    // An absent variable gives nullptr, as getenv does, while one set to nothing gives an empty
    // string; the EmptyMeansUnset row needs that difference.
    return found == c.variables.end() ? nullptr : found->second.c_str();
  };
  EXPECT_EQ(platform::uiLanguageFromEnvironment(lookup), c.expected);
}

// Rows with several variables pin their precedence: in LcAllWins two of them say ja_JP, yet the
// en_GB in LC_ALL decides.
INSTANTIATE_TEST_SUITE_P(
    Environments, UiLanguageTest,
    ::testing::Values(
        EnvironmentCase{"Nothing", {}, UiLanguage::English},
        EnvironmentCase{"JapaneseLang", {{"LANG", "ja_JP.UTF-8"}}, UiLanguage::Japanese},
        EnvironmentCase{"JapaneseWithModifier", {{"LANG", "ja_JP.eucJP@x"}}, UiLanguage::Japanese},
        EnvironmentCase{"PlainJa", {{"LANG", "ja"}}, UiLanguage::Japanese},
        EnvironmentCase{"OtherLanguage", {{"LANG", "fr_FR.UTF-8"}}, UiLanguage::English},
        EnvironmentCase{"NotJustThePrefix", {{"LANG", "jam_JM"}}, UiLanguage::English},
        EnvironmentCase{"LcAllWins", {{"LC_ALL", "en_GB.UTF-8"}, {"LC_MESSAGES", "ja_JP"}, {"LANG", "ja_JP"}},
                        UiLanguage::English},
        EnvironmentCase{"LcMessagesBeforeLang", {{"LC_MESSAGES", "ja_JP.UTF-8"}, {"LANG", "en_US.UTF-8"}},
                        UiLanguage::Japanese},
        EnvironmentCase{"EmptyMeansUnset", {{"LC_ALL", ""}, {"LANG", "ja_JP.UTF-8"}}, UiLanguage::Japanese},
        EnvironmentCase{"LanguageOverridesTheLocale", {{"LANGUAGE", "ja"}, {"LANG", "en_US.UTF-8"}},
                        UiLanguage::Japanese},
        EnvironmentCase{"FirstLanguageWeHave", {{"LANGUAGE", "fr:ja:en"}, {"LANG", "en_US.UTF-8"}},
                        UiLanguage::Japanese},
        EnvironmentCase{"LanguageListWithoutOurs", {{"LANGUAGE", "fr:de"}, {"LANG", "ja_JP.UTF-8"}},
                        UiLanguage::English},
        EnvironmentCase{"LanguageIgnoredInTheCLocale", {{"LANGUAGE", "ja"}, {"LANG", "C.UTF-8"}},
                        UiLanguage::English},
        EnvironmentCase{"LanguageIgnoredWithoutLocale", {{"LANGUAGE", "ja"}}, UiLanguage::English},
        EnvironmentCase{"PosixLocale", {{"LC_ALL", "POSIX"}, {"LANG", "ja_JP.UTF-8"}}, UiLanguage::English}),
    [](const ::testing::TestParamInfo<EnvironmentCase>& info) { return std::string(info.param.name); });

}  // namespace
