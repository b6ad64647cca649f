/*
 * Feeds tables of awkward strings to the token and path printers and compares the exact text that
 * comes out. Both turn control bytes and malformed UTF-8 into visible escapes and leave
 * well-formed characters alone. They differ in that tokens are cut after 80 characters, while
 * paths keep their full length.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/printable_text.h"

namespace {

using namespace std::string_literals;

TEST(PrintableText, TokensShowEveryByteAndStayShort) {
  const std::string japanese80 = [] {
    std::string text;
    // The character takes three bytes in UTF-8, so the text is 240 bytes long but exactly at the
    // limit of 80 characters.
    for (int i = 0; i < 80; ++i) text += "鍵";
    return text;
  }();
  // The s suffix keeps the bytes after an embedded zero, where a plain literal would end the
  // string.
  struct Case {
    std::string token;
    std::string printed;
  } cases[] = {
      {"LCONTROL", "LCONTROL"},
      {"Q\x1b[2J", "Q\\x1b[2J"},
      {"a\0b"s, "a\\x00b"},
      {"\x7f\x01\t", "\\x7f\\x01\\x09"},
      {"line\nbreak\r", "line\\x0abreak\\x0d"},
      {"C:\\clips", "C:\\clips"},  // as the file has it: a token is no path
      {"日本語のキー é\xc2\xa0", "日本語のキー é\xc2\xa0"},
      {"\xc2\x9b" "31m", "\\xc2\\x9b31m"},        // a C1 control is a control too
      {"\xff\xfe", "\\xff\\xfe"},                 // bytes no UTF-8 text holds
      {"\xe6\x97", "\\xe6\\x97"},                 // a character cut short
      {"\xc0\xaf", "\\xc0\\xaf"},                 // an overlong "/"
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},        // a surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
      {"\xf0\x9f\x8e\xb9", "\xf0\x9f\x8e\xb9"},     // four bytes, well formed
      {std::string(80, 'x'), std::string(80, 'x')},
      {std::string(81, 'x'), std::string(80, 'x') + "…"},
      {japanese80 + "x", japanese80 + "…"},  // cut by characters, not bytes
      {std::string(100, '\0'), [] {
         std::string text;
         // The limit counts characters of the input and not of the output: 80 zero bytes print as
         // 320 characters before the ellipsis.
         for (int i = 0; i < 80; ++i) text += "\\x00";
         return text + "…";
       }()},
  };
  for (const Case& c : cases) EXPECT_EQ(printableToken(c.token), c.printed) << c.token.substr(0, 20);
  EXPECT_EQ(quotedToken("a\x1b"), "\"a\\x1b\"");
}

TEST(PrintableText, PathsStayWholeOnOneLine) {
  // Paths double the backslash, so an escape cannot be mistaken for part of a name, and write line
  // breaks as \n and \r where tokens use hex.
  struct Case {
    std::string path;
    std::string printed;
  } cases[] = {
      {"/home/me/clips/rain drops #2.avi", "/home/me/clips/rain drops #2.avi"},
      {"/clips/two\nlines.avi", "/clips/two\\nlines.avi"},
      {"/clips/cr\r.avi", "/clips/cr\\r.avi"},
      {"C:\\clips\\a.avi", "C:\\\\clips\\\\a.avi"},
      {"/clips/\x1b]0;title\x07.avi", "/clips/\\x1b]0;title\\x07.avi"},
      {"/clips/nul\0.avi"s, "/clips/nul\\x00.avi"},
      {"/clips/latin1-\xe9.avi", "/clips/latin1-\\xe9.avi"},
      {"/ビデオ/雨.avi", "/ビデオ/雨.avi"},
      {"/" + std::string(300, 'a'), "/" + std::string(300, 'a')},
  };
  for (const Case& c : cases) EXPECT_EQ(printablePath(c.path), c.printed) << c.path;
}

}  // namespace
