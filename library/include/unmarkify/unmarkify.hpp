// unmarkify as a library: HTML or SGML text to plain text, the same bytes as
// the programs write. Link unmarkify::unmarkify (CMake) or `pkg-config
// --libs unmarkify`. For C and other languages, see unmarkify/unmarkify.h.
#pragma once

#include <string>
#include <string_view>

#include "unmarkify/encoding.hpp"

namespace unmarkify {

// The full stripper (the program unmarkify): comments and tags removed, head,
// style and script blanked, control bytes to spaces, references decoded,
// blanks collapsed. The text is taken by value: a caller who moves it in lets
// the stripper work in its storage. Any byte sequence of less than 2 GiB has
// a result; std::length_error for a longer one, std::bad_alloc when no
// storage can be had.
std::string stripMarkup(std::string html, References references = References::automatic);

// The text a browser shows of the page (the program unmarkify --visible): the
// page read as the HTML standard reads it, with scripting off and the default
// style sheet (the page's own style sheets are not applied), and its text
// written in UTF-8 a line per block, LF line ends and a final LF; empty when
// nothing is shown. The page is read in the encoding a browser picks: the one
// its byte order mark says; else the one given (`utf8`, `windows1252`; the
// label overload below names any other); else the one its <meta> declares in
// its first 1,024 bytes, or past them while the page is in its head; else
// UTF-8 when it is UTF-8 throughout; else windows-1252. Any byte sequence of
// less than 2 GiB has a result; std::length_error for a longer one,
// std::bad_alloc when no storage can be had.
std::string visibleText(std::string html, References encoding = References::automatic);

// The same, with the encoding given by any label of the Encoding standard
// ("shift_jis", "latin1", "GB2312", in any letter case): every encoding a
// browser reads. Empty: the one the page declares, as `automatic`.
// std::invalid_argument, which names it, for a text that is no label.
std::string visibleText(std::string html, std::string_view encoding);

// The main content of the page (the program unmarkify --main): of its
// visible text, only what the page is about (the article, the thread's
// posts, the product, the documentation), without the menus, banners,
// forms, blocks of links, comments and footers around it, nor the page's
// title or the headline that repeats it; in visibleText's form, empty for a
// page without text. The page is read as visibleText reads it, in the
// encoding a label names (empty: the one the page declares);
// std::invalid_argument, which names it, for a text that is no label,
// std::length_error for a page of 2 GiB or more, std::bad_alloc when no
// storage can be had.
std::string mainText(std::string html, std::string_view encoding = {});

// The plain stripper (the program unmarkify-plain): every span from "<" to the
// next ">" removed (an unclosed one runs to the end), every other byte left
// alone. Works in the storage of the text it is handed and allocates nothing;
// std::length_error for a text of 2 GiB or more.
std::string stripTags(std::string html);

}  // namespace unmarkify
