// The page as the tokenizer reads it: its bytes decoded in the encoding
// chosen, written as UTF-8, with the standard's preprocessing of newlines.
#pragma once

#include <string>
#include <string_view>

#include "unmarkify/encoding.hpp"

namespace visible {

// `automatic` reads a page that is valid UTF-8 as UTF-8 and any other as
// windows-1252, as a browser reads a page that declares nothing; `utf8`
// turns each malformed sequence into U+FFFD as the Encoding standard's
// decoder does. A UTF-8 byte order mark goes. CR LF and lone CR become LF.
// A page read as UTF-8 that is UTF-8 throughout is made the stream in its
// own storage; any other is decoded into a new one and its storage freed.
std::string inputStream(std::string page, unmarkify::Encoding encoding);

// The standard's preprocessing of the input stream, in place: every CR LF
// pair and every lone CR become one LF.
void preprocessNewlines(std::string& stream);

}  // namespace visible
