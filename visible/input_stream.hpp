// The page as the tokenizer reads it: its bytes decoded in the encoding a
// browser picks, written as UTF-8, with the standard's preprocessing of
// newlines.
#pragma once

#include <optional>
#include <string>

#include "encoding/encoding.hpp"

namespace unmarkify::visible {

// The encoding is sniffed as a browser does (encoding/sniff.hpp): a byte
// order mark, else the one given, else the page's <meta> declaration, else
// UTF-8 for a page that is UTF-8 throughout, else windows-1252. The byte
// order mark goes; CR LF and lone CR become LF. A page read as UTF-8 that is
// UTF-8 throughout is made the stream in its own storage; any other is
// decoded into a new one and its storage freed.
std::string inputStream(std::string page, std::optional<encoding::Encoding> given);

// The standard's preprocessing of the input stream, in place: every CR LF
// pair and every lone CR become one LF.
void preprocessNewlines(std::string& stream);

}  // namespace unmarkify::visible
