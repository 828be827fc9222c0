// The markup stripper written the slow, obvious way: every step is the
// whole-text search, replacement, deletion or overwrite that describes it,
// repeated exactly as often as it says, on the text operations alone. The fast
// engine in markup/ is checked against it byte for byte.
#pragma once

#include <string>
#include <string_view>

#include "markup/markup.hpp"

namespace reference {

// The encoding decides what references become, as for the engine.
std::string stripMarkup(const std::string& text, markup::Encoding encoding = markup::Encoding::windows1252);
std::string removeSpans(const std::string& text, char opening, char closing);
void collapseBlanks(std::string& text);
void decodeEntities(std::string& text, markup::Encoding encoding = markup::Encoding::windows1252);

// The value of a reference from the byte after its "&" and the rest of it
// through the ";": what the fast engine's value function of the same shape
// must give.
using ReferenceValue = std::string (*)(char first, std::string_view name);

// The decoding loop of the Windows-1252 reading with the values left to the
// caller, so that the engine can be judged on other value functions too: the
// Windows-1252 one (entityValue) and made-up ones of any allowed length.
void decodeReferences(std::string& text, ReferenceValue valueOf);
std::string entityValue(char first, std::string_view name);

// The UTF-8 reading as the HTML standard's tokenizer states read character
// references in text content, character by character (html_references.cpp).
void decodeHtmlReferences(std::string& text);

// The steps of stripMarkup between its guard and its entity step, with the
// signatures of their counterparts in markup/steps.hpp.
std::string prepareText(const std::string& text);
void blankHiddenElements(std::string& text);
void markBreakTags(std::string& text);
void removeComments(std::string& text);
void applyBlankRules(std::string& text);

}  // namespace reference
