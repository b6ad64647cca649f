#pragma once
#include <string_view>

// Editors on other systems start a UTF-8 text file with a byte-order mark;
// the text files the program reads take it as the nothing it means.
constexpr std::string_view UTF8_BYTE_ORDER_MARK = "\xEF\xBB\xBF";

inline std::string_view withoutByteOrderMark(std::string_view text) {
  if (text.starts_with(UTF8_BYTE_ORDER_MARK)) text.remove_prefix(UTF8_BYTE_ORDER_MARK.size());
  return text;
}
