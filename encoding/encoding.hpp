// The encodings of the Encoding standard, by which a browser reads a page:
// what a label names, and a page's bytes decoded into UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "encoding/encodings.hpp"

namespace unmarkify::encoding {

// The encoding a label names: the label in any letter case, with ASCII
// whitespace around it, as the standard's "get an encoding" reads it;
// nothing for a text that is no label.
std::optional<Encoding> encodingForLabel(std::string_view label);

// The encoding's name, as the standard writes it ("shift_jis").
std::string_view nameOf(Encoding encoding);

// The page's bytes decoded by the encoding's decoder, as UTF-8: each
// malformed sequence becomes U+FFFD where the standard's decoder says. A
// byte order mark is not read here (sniff.hpp finds it). A page read as
// UTF-8 that is UTF-8 throughout is returned in its own storage; any other
// is decoded into a new one and its storage freed.
std::string decode(std::string page, Encoding encoding);

}  // namespace unmarkify::encoding
