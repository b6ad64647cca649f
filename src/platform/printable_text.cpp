#include "platform/printable_text.h"

#include <cstdint>

namespace {

void appendHexByte(std::string& out, unsigned char byte) {
  constexpr char DIGITS[] = "0123456789abcdef";
  out += "\\x";
  out += DIGITS[byte >> 4];
  out += DIGITS[byte & 0xF];
}

// The length of the well-formed UTF-8 sequence at text[at], or 0 (overlong
// forms, surrogates and code points past U+10FFFF are not well formed).
size_t utf8Length(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char first = byte(0);
  if (first < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    if (first == 0xE0) low = 0xA0;
    if (first == 0xED) high = 0x9F;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    if (first == 0xF0) low = 0x90;
    if (first == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

// Appends the character at text[at] as a message shows it and returns how
// many bytes it took: a control character (C0, DEL, and the C1 range, which
// some terminals obey too) or a byte that starts no UTF-8 character as \xNN
// escapes of its bytes.
size_t appendPrintable(std::string& out, std::string_view text, size_t at) {
  const size_t length = utf8Length(text, at);
  const auto first = static_cast<unsigned char>(text[at]);
  const bool control = length == 0 || (length == 1 && (first < 0x20 || first == 0x7F)) ||
                       (length == 2 && first == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0);
  if (!control) {
    out.append(text.substr(at, length));
    return length;
  }
  const size_t taken = length == 0 ? 1 : length;
  for (size_t i = 0; i < taken; ++i) appendHexByte(out, static_cast<unsigned char>(text[at + i]));
  return taken;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

}  // namespace

std::string escapedOnOneLine(std::string_view text, LineEscapes escapes) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (escapes == LineEscapes::PRINTED) {
      i += appendPrintable(out, text, i);
      continue;
    } else if (c == '#' || (isBlank(c) && (i == 0 || i + 1 == text.size()))) {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
    ++i;
  }
  return out;
}

std::string printablePath(std::string_view path) { return escapedOnOneLine(path, LineEscapes::PRINTED); }

std::string printableToken(std::string_view token) {
  std::string out;
  size_t characters = 0;
  for (size_t i = 0; i < token.size(); ++characters) {
    if (characters == PRINTED_TOKEN_CHARACTERS) return out + "…";
    i += appendPrintable(out, token, i);
  }
  return out;
}

std::string quotedToken(std::string_view token) { return "\"" + printableToken(token) + "\""; }
