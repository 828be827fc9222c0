// Which encoding a browser reads a page in, from the page's own bytes: the
// HTML standard's encoding sniffing, with no transport layer to ask.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "encoding/encoding.hpp"

namespace unmarkify::encoding {

// The page's byte order mark: UTF-8 (EF BB BF), UTF-16BE (FE FF) or
// UTF-16LE (FF FE), and its length; nothing without one.
struct ByteOrderMark {
  Encoding encoding;
  std::size_t length;
};
std::optional<ByteOrderMark> byteOrderMark(std::string_view page);

// The prescan of the page's first 1,024 bytes: a UTF-16 XML declaration's
// first bytes, then the first <meta> whose charset, or whose content with
// http-equiv="content-type", names an encoding (comments and other tags
// skipped as a browser skips them), then an XML declaration's encoding.
// A UTF-16 encoding that a <meta> declares is read as UTF-8 (the page's
// bytes were read as ASCII to find it), x-user-defined as windows-1252.
std::optional<Encoding> prescan(std::string_view page);

// A <meta> that declares the encoding past the prescan's bytes, as Chromium
// finds one: read on, the way the prescan reads, while the page is still in
// its head (no tag yet but those of script, noscript, style, link, meta,
// object, title and base, and the start tags of html and head), the text of
// a script, a style or a title read as text; the first 1,024 bytes are read
// whatever their tags. A declaration after the head is not read, as Chromium
// does not read it.
std::optional<Encoding> headScan(std::string_view page);

// Where the encoding came from, in the order they are asked.
enum class Source { byteOrderMark, given, declared, declaredInHead, wellFormed, fallback };

struct Sniffed {
  Encoding encoding;
  Source source;
  std::size_t skip;  // the byte order mark's length, which is not text
};

// The byte order mark; else the encoding given (the user's --encoding);
// else the prescan's; else the head scan's; else UTF-8 when the whole page
// is UTF-8; else windows-1252, as a browser reads a legacy page that
// declares nothing.
Sniffed sniff(std::string_view page, std::optional<Encoding> given = std::nullopt);

}  // namespace unmarkify::encoding
