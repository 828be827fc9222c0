// The engine of unmarkify: HTML or SGML text to plain text.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace markup {

// The whole pipeline: "&nbsp;" to a space, control bytes to spaces, head, style
// and script elements blanked, comments and tags removed, blank rules applied,
// entities decoded and runs of blanks collapsed. The argument is left
// unchanged; an empty argument gives the empty text.
std::string stripMarkup(const std::string& text);

// A copy of the text without every span from the opening byte to the next
// closing byte (an unclosed one runs to the end), trailing spaces trimmed.
std::string removeSpans(const std::string& text, char opening, char closing);

// Keeps only the first byte of every run of spaces, CR and LF, then trims
// spaces at both ends, in place.
void collapseBlanks(std::string& text);

// Replaces each character entity reference throughout the text, with and
// without its ";": named ones by the 70-row table (unknown names are removed),
// numeric ones by the low byte of their code. A "&" without a ";" 2 to 8 bytes
// on stays.
void decodeEntities(std::string& text);

// Builds entitySuffixes once per process; decodeEntities calls it.
void loadEntitySuffixes();

// The 22 reference endings, "acute;" to "uot;", indexed from 0 here.
const std::array<std::string, 22>& entitySuffixes();

// Elements blanked with their content, matched in any letter case.
inline constexpr std::array<std::string_view, 3> hiddenElements{"head", "style", "script"};

// Tags that get a line break before them (which never reaches the output).
inline constexpr std::array<std::string_view, 10> breakTags{
    "tr", "br", "li", "dt", "dd", "option", "text", "p", "block", "h"};

struct BlankRule {
  std::string_view pattern;
  std::string_view replacement;
};

// Applied in order after the tags are gone, each until its pattern is gone.
inline constexpr std::array<BlankRule, 3> blankRules{{
    {"  ", " "},                                   // two spaces: one
    {"\r\n ", "\r\n"},                             // a space after a line break
    {"\r\n\r\n\r\n", "\r\n\r\n"},                  // at most one empty line
}};

}  // namespace markup
