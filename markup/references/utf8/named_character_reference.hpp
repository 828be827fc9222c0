// Named references in the UTF-8 reading: the longest name of HTML's list that
// begins the bytes after a "&", as the HTML tokenizer matches them.
#pragma once

#include <string_view>

#include "markup/references/utf8/named_character_references.hpp"

namespace unmarkify::markup {

// The row of namedCharacterReferences() whose name is the longest one that `rest` (the
// bytes after a "&") begins with, or nullptr when none does. A name with its
// ";" matches only the whole run of ASCII letters and digits at the start of
// `rest` and the ";" after it; a legacy name without ";" matches the start of
// that run, whatever follows ("&copy2024", "&notit;"). Reads at most the
// first 33 bytes of `rest`.
const NamedCharacterReference* longestNamedCharacterReferenceAt(std::string_view rest);

}  // namespace unmarkify::markup
