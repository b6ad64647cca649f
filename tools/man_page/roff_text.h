#pragma once
#include <string>
#include <string_view>
#include <vector>

// Plain text as roff shows it: backslashes kept, a hyphen that starts a word
// (an option) a minus sign, a line that starts with a control character
// (".", "'") not taken for a request.
std::string roffText(std::string_view text);

// A command line's words as a manual page's synopsis shows them: options and
// literal lowercase words bold, placeholders (uppercase words, <N>) italic,
// brackets, bars and commas plain.
std::string roffCommandWords(std::string_view words);

// The lines of a help text after its usage, in roff: plain lines as text
// (blank lines between paragraphs), an indented option line ("  --fit FIT
// how ...", its description going on in lines indented as far) as a tagged
// paragraph, the two-column lines under a one-word heading ("Options:") as
// tagged paragraphs too, any other indented lines as they stand (examples of
// output). The heading opens a section of its own when headingsAreSections,
// else a bold line.
std::string helpBodyToRoff(const std::vector<std::string>& body, bool headingsAreSections);

// Usage lines as the lines of a synopsis.
std::string synopsisToRoff(const std::vector<std::string>& usage);
