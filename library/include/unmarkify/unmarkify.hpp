// unmarkify as a library: HTML or SGML text to plain text, the same bytes as
// the programs write. Link unmarkify::unmarkify (CMake) or `pkg-config
// --libs unmarkify`. For C and other languages, see unmarkify/unmarkify.h.
#pragma once

#include <string>

namespace unmarkify {

// How character references are written, as the programs' --encoding has it:
// `automatic` writes UTF-8 for a text that is valid UTF-8 throughout (plain
// ASCII included) and Windows-1252 bytes for any other, so that a legacy page
// stays in its one encoding; `utf8` and `windows1252` always write that one.
enum class Encoding { automatic, utf8, windows1252 };

// The full stripper (the program unmarkify): comments and tags removed, head,
// style and script blanked, control bytes to spaces, references decoded,
// blanks collapsed. The text is taken by value: a caller who moves it in lets
// the stripper work in its storage. Any byte sequence of less than 2 GiB has
// a result; std::length_error for a longer one, std::bad_alloc when no
// storage can be had.
std::string stripMarkup(std::string html, Encoding encoding = Encoding::automatic);

// The plain stripper (the program unmarkify-plain): every span from "<" to the
// next ">" removed (an unclosed one runs to the end), every other byte left
// alone. Works in the storage of the text it is handed and allocates nothing;
// std::length_error for a text of 2 GiB or more.
std::string stripTags(std::string html);

}  // namespace unmarkify
