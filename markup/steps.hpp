// The passes of stripMarkup between its guard and its entity step, each on its
// own so that tests and benchmarks can reach them. Each works in place, takes
// any byte sequence and looks at every byte a bounded number of times.
#pragma once

#include <string>

namespace unmarkify::markup {

// "&nbsp;" and every byte below 32 become spaces, and the blanks (spaces,
// control bytes, "&nbsp;") that follow a "<" go. Then every head, style and
// script element, in any letter case, is blanked from the "<" of its start
// tag through the ">" of its end tag ("</", the name, ">"); a start tag
// without an end tag after it ends the search for that name, and the
// searches read the text as it was before any blanking. Never lengthens the
// text. The space that goes before every "<" is left to
// removeCommentsAndTags.
void prepareText(std::string& text);

// Puts a space before every "<", and CR LF after that space before the
// all-lower-case and all-upper-case forms of "<" followed by a break tag name
// ("<he" and "<HE" excepted); then deletes every comment from "<!--" through
// the next "-->" (which may reuse the opening's dashes), an unclosed one
// taking the rest of the text; then removes every tag from "<" to the next
// ">", an unclosed one running to the end; and trims trailing spaces.
void removeCommentsAndTags(std::string& text);

// Applies the blank rules in order, each until its pattern is gone: runs of
// spaces become one space, spaces after CR LF go, and runs of three or more
// CR LF pairs become two.
//
// Only removeCommentsAndTags may throw: std::bad_alloc when the one byte
// that an unclosed "<p" or "<h" at the very end adds finds no storage.
void applyBlankRules(std::string& text);

}  // namespace unmarkify::markup
