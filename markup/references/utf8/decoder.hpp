// The UTF-8 reading of character references: as the HTML tokenizer reads them
// in text content, in one pass from the front, each decoded character written
// once and never read again.
#pragma once

#include <string>

namespace unmarkify::markup {

// Decodes the references of the text in place, to UTF-8. At each "&":
// - "#" and digits: a numeric reference (numericCharacterReferenceAt);
// - a name of HTML's list: the longest that the text there begins with
//   (longestNamedCharacterReferenceAt), with its ";" or, for a legacy name, without it;
// - anything else: the "&" stays as it stands, and so does what follows it.
// The text after a reference is read on from where the reference ends, so a
// decoded "&" starts nothing: "&amp;lt;" gives "&lt;". Time linear in the
// length; the text shrinks, but "&nGt;" and "&nLt;" give six bytes for five,
// so a text may grow by a fifth, and its storage with it; std::bad_alloc when
// there is no storage for that.
void decodeCharacterReferences(std::string& text);

}  // namespace unmarkify::markup
