// The markup stripper written the slow, obvious way: every step is the
// whole-text search, replacement, deletion or overwrite that describes it,
// repeated exactly as often as it says, on the text operations alone. The fast
// engine in markup/ is checked against it byte for byte.
#pragma once

#include <string>

#include "markup/markup.hpp"

namespace reference {

// The encoding decides what references become, as for the engine.
std::string stripMarkup(const std::string& text, markup::Encoding encoding = markup::Encoding::windows1252);
std::string removeSpans(const std::string& text, char opening, char closing);
void collapseBlanks(std::string& text);
void decodeEntities(std::string& text, markup::Encoding encoding = markup::Encoding::windows1252);

// The steps of stripMarkup between its guard and its entity step, with the
// signatures of their counterparts in markup/steps.hpp.
std::string prepareText(const std::string& text);
void blankHiddenElements(std::string& text);
void markBreakTags(std::string& text);
void removeComments(std::string& text);
void applyBlankRules(std::string& text);

}  // namespace reference
