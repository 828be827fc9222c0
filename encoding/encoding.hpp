// The encodings of the Encoding standard, by which a browser reads a page:
// what a label names, and a page's bytes decoded into UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace encoding {

// In the standard's order.
enum class Encoding : std::uint8_t {
  utf8,
  ibm866,
  iso8859_2,
  iso8859_3,
  iso8859_4,
  iso8859_5,
  iso8859_6,
  iso8859_7,
  iso8859_8,
  iso8859_8i,
  iso8859_10,
  iso8859_13,
  iso8859_14,
  iso8859_15,
  iso8859_16,
  koi8R,
  koi8U,
  macintosh,
  windows874,
  windows1250,
  windows1251,
  windows1252,
  windows1253,
  windows1254,
  windows1255,
  windows1256,
  windows1257,
  windows1258,
  xMacCyrillic,
  gbk,
  gb18030,
  big5,
  eucJp,
  iso2022Jp,
  shiftJis,
  eucKr,
  replacement,
  utf16be,
  utf16le,
  xUserDefined,
};

// The encoding a label names: the label in any letter case, with ASCII
// whitespace around it, as the standard's "get an encoding" reads it;
// nothing for a text that is no label.
std::optional<Encoding> encodingOf(std::string_view label);

// The encoding's name, as the standard writes it ("shift_jis").
std::string_view nameOf(Encoding encoding);

// The page's bytes decoded by the encoding's decoder, as UTF-8: each
// malformed sequence becomes U+FFFD where the standard's decoder says. A
// byte order mark is not read here (sniff.hpp finds it). A page read as
// UTF-8 that is UTF-8 throughout is returned in its own storage; any other
// is decoded into a new one and its storage freed.
std::string decode(std::string page, Encoding encoding);

}  // namespace encoding
