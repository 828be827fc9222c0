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
std::string inputStream(std::string_view page, unmarkify::Encoding encoding);

}  // namespace visible
