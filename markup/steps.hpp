// The passes of stripMarkup between its guard and its entity step, each on its
// own so that tests and benchmarks can reach them. Each takes any byte sequence
// and looks at every byte a bounded number of times.
#pragma once

#include <string>

namespace markup {

// "&nbsp;" and every byte below 32 become spaces, the spaces that follow a "<"
// go, and every "<" gets a space before it. The result has room to spare for
// the line breaks of markBreakTags.
std::string prepareText(const std::string& text);

// Blanks every head, style and script element, in any letter case, from the
// "<" of its start tag through the ">" of its end tag ("</", the name, ">").
// A start tag without an end tag after it ends the search for that name. The
// searches read the text as it was before any blanking.
void blankHiddenElements(std::string& text);

// Renames "<he" and "<HE" to "<me", then puts CR LF before the all-lower-case
// and all-upper-case forms of "<" followed by each break tag name, in place.
void markBreakTags(std::string& text);

// Deletes every comment from "<!--" through the next "-->" (which may reuse the
// opening's dashes), first opening first, including openings that a deletion
// forms from the bytes on either side of it; an unclosed comment takes the rest
// of the text.
void removeComments(std::string& text);

// removeSpans on the text itself, for the pipeline: the text becomes the
// result without a second copy of it.
void dropSpans(std::string& text, char opening, char closing);

// Applies the blank rules in order, each until its pattern is gone: runs of
// spaces become one space, spaces after CR LF go, and runs of three or more
// CR LF pairs become two.
void applyBlankRules(std::string& text);

}  // namespace markup
