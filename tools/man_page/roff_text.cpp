#include "roff_text.h"

#include <algorithm>
#include <cctype>

namespace {

bool isUpper(char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; }
bool isLower(char c) { return std::islower(static_cast<unsigned char>(c)) != 0; }

size_t indentOf(const std::string& line) {
  const size_t indent = line.find_first_not_of(' ');
  return indent == std::string::npos ? line.size() : indent;
}

// "Options:", "commands:": one word and a colon, not indented.
bool isHeading(const std::string& line) {
  if (line.size() < 2 || line.back() != ':') return false;
  for (size_t i = 0; i + 1 < line.size(); ++i)
    if (!std::isalpha(static_cast<unsigned char>(line[i]))) return false;
  return true;
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// An indented line split at its first run of two or more spaces: the term
// and where its description starts. No split when the line has none.
struct TwoColumns {
  bool split = false;
  std::string term;
  std::string description;
  size_t descriptionColumn = 0;
};

TwoColumns twoColumns(const std::string& line) {
  TwoColumns columns;
  const size_t start = indentOf(line);
  const size_t gap = line.find("  ", start);
  if (gap == std::string::npos) return columns;
  const size_t description = line.find_first_not_of(' ', gap);
  if (description == std::string::npos) return columns;
  columns.split = true;
  columns.term = line.substr(start, gap - start);
  columns.description = line.substr(description);
  columns.descriptionColumn = description;
  return columns;
}

}  // namespace

std::string roffText(std::string_view text) {
  std::string out;
  // Inside a word that starts with a hyphen (an option: --audio-input) every
  // hyphen is a minus sign, so that the page shows what is to be typed.
  bool optionWord = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool wordStart = i == 0 || std::string_view(" ([|'\"=,").find(text[i - 1]) != std::string_view::npos;
    if (wordStart) optionWord = c == '-';
    if (c == ' ') optionWord = false;
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-' && optionWord) {
      out += "\\-";
    } else {
      out += c;
    }
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

std::string roffCommandWords(std::string_view words) {
  std::string out;
  size_t i = 0;
  while (i < words.size()) {
    const char c = words[i];
    if (c == ' ' || c == '[' || c == ']' || c == '|' || c == ',' || c == '(' || c == ')') {
      out += c;
      ++i;
      continue;
    }
    size_t end = i;
    while (end < words.size() && words[end] != ' ' && words[end] != '[' && words[end] != ']' && words[end] != '|' &&
           words[end] != ',' && words[end] != ')')
      ++end;
    std::string_view word = words.substr(i, end - i);
    i = end;
    if (word.size() > 2 && word.front() == '<' && word.back() == '>') word = word.substr(1, word.size() - 2);
    if (word.front() == '-' || isLower(word.front())) {
      // Typed as it stands: every hyphen of a program, command or option
      // name is a minus sign.
      std::string typed;
      for (const char c : word) typed += c == '-' ? "\\-" : c == '\\' ? "\\e" : std::string(1, c);
      out += "\\fB" + typed + "\\fR";
    } else if (isUpper(word.front())) {
      out += "\\fI" + roffText(word) + "\\fR";
    } else {
      out += roffText(word);
    }
  }
  return out;
}

std::string helpBodyToRoff(const std::vector<std::string>& body, bool headingsAreSections) {
  std::string out;
  bool underHeading = false;
  bool verbatim = false;
  // A blank line was read: the next text starts a paragraph, unless it
  // starts a section or a tagged paragraph of its own.
  bool paragraphDue = false;
  bool atParagraphStart = true;
  // Where the open tagged paragraph's description goes on, or 0.
  size_t descriptionColumn = 0;
  auto endVerbatim = [&] {
    if (verbatim) out += ".fi\n.RE\n";
    verbatim = false;
  };
  auto startText = [&] {
    if (paragraphDue) out += ".PP\n";
    paragraphDue = false;
    atParagraphStart = false;
  };
  for (const std::string& line : body) {
    const size_t indent = indentOf(line);
    if (line.empty()) {
      endVerbatim();
      descriptionColumn = 0;
      underHeading = false;
      paragraphDue = !out.empty();
      atParagraphStart = true;
      continue;
    }
    if (indent == 0) {
      endVerbatim();
      descriptionColumn = 0;
      if (atParagraphStart && isHeading(line)) {
        underHeading = true;
        paragraphDue = false;
        atParagraphStart = false;
        const std::string name = line.substr(0, line.size() - 1);
        out += headingsAreSections ? ".SH " + upper(name) + "\n" : ".PP\n.B " + roffText(name) + "\n";
        continue;
      }
      // Text after a heading's list goes on as a paragraph of its own.
      if (underHeading) paragraphDue = true;
      underHeading = false;
      startText();
      out += roffText(line) + "\n";
      continue;
    }
    const std::string trimmed = line.substr(indent);
    if (descriptionColumn > 0 && indent >= descriptionColumn) {
      out += roffText(trimmed) + "\n";
      continue;
    }
    const TwoColumns columns = twoColumns(line);
    if (columns.split && (trimmed.front() == '-' || underHeading)) {
      endVerbatim();
      paragraphDue = false;
      atParagraphStart = false;
      out += ".TP\n" + roffCommandWords(columns.term) + "\n" + roffText(columns.description) + "\n";
      descriptionColumn = columns.descriptionColumn;
      continue;
    }
    descriptionColumn = 0;
    if (!verbatim) {
      startText();
      out += ".RS\n.nf\n";
    }
    verbatim = true;
    out += roffText(line.substr(std::min<size_t>(indent, 2))) + "\n";
  }
  endVerbatim();
  return out;
}

std::string synopsisToRoff(const std::vector<std::string>& usage) {
  std::string out;
  for (size_t i = 0; i < usage.size(); ++i) {
    if (i > 0) out += ".br\n";
    out += roffCommandWords(usage[i]) + "\n";
  }
  return out;
}
