// The markup stripper written the slow, obvious way: every step is the
// whole-text search, replacement, deletion or overwrite that describes it,
// repeated exactly as often as it says, on the 1-based text operations alone.
// Its steps are the engine's (markup/markup.hpp, markup/steps.hpp), with the
// same signatures, so that each can be judged on its own; the fast engine is
// checked against it byte for byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "markup/markup.hpp"

namespace oracle {

// The encoding decides what references become, as for the engine.
std::string stripMarkup(const std::string& text, unmarkify::encoding::Encoding encoding = unmarkify::encoding::Encoding::windows1252);

// The steps of stripMarkup in their order.
void prepareText(std::string& text);
void removeCommentsAndTags(std::string& text);
void applyBlankRules(std::string& text);
void decodeEntities(std::string& text, unmarkify::encoding::Encoding encoding = unmarkify::encoding::Encoding::windows1252);
void collapseBlanks(std::string& text);

std::string removeSpans(const std::string& text, char opening, char closing);

// The parts of prepareText and removeCommentsAndTags that the engine does
// within one pass, each on its own: the hidden elements blanked, CR LF put
// before the break tags, the comments removed.
void blankHiddenElements(std::string& text);
void markBreakTags(std::string& text);
void removeComments(std::string& text);

// The UTF-8 reading as the HTML standard's tokenizer states read character
// references in text content, character by character (character_references.cpp).
void decodeCharacterReferences(std::string& text);

namespace windows1252 {

// The decoding loop of the Windows-1252 reading with the values left to the
// caller, so that the engine can be judged on other value functions too: the
// Windows-1252 one (entityValue) and made-up ones. The same types as the
// engine's (markup/references/windows1252/decoder.hpp).
using EntityValue = std::optional<char>;
using ValueOf = EntityValue (*)(char first, std::string_view name);

void decodeEntities(std::string& text, ValueOf valueOf);
EntityValue entityValue(char first, std::string_view name);

}  // namespace windows1252

}  // namespace oracle
