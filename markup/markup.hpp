// The engine of unmarkify: HTML or SGML text to plain text.
#pragma once

#include <string>
#include <string_view>

#include "encoding/encodings.hpp"

namespace unmarkify::markup {

// Character references are read and written in one of two ways, named by the
// encoding written: `encoding::Encoding::windows1252` as the Windows build
// reads them, to Windows-1252 bytes, the code page the system was made for
// (the 70-row entity table and the low byte of a numeric code);
// `encoding::Encoding::utf8` as HTML reads them, to UTF-8, for text that is
// UTF-8 already (every named character reference of HTML's list, the whole
// code point). Any other encoding is written as Windows-1252 bytes.

// The encoding the text decides for its references: the one it declares
// (encoding/sniff.hpp: utf8 for a UTF-8 byte order mark or a <meta> that
// names UTF-8, windows1252 for any other encoding named), else utf8 for a
// text that is valid UTF-8 throughout and windows1252 for any other.
// std::bad_alloc when the few bytes the <meta> reading keeps find no storage.
encoding::Encoding readingFor(std::string_view text);

// The whole pipeline: "&nbsp;" to a space, control bytes to spaces, head, style
// and script elements blanked, comments and tags removed, blank rules applied,
// entities decoded and runs of blanks collapsed. It works in the storage of
// the text it is handed; an empty text gives the empty text. Any byte
// sequence has a result; a document of nothing but markup and blanks gives
// the empty text. When no storage can be had, std::bad_alloc is thrown and
// the argument's storage may be gone: a text that could not be stripped is
// never passed off as an empty one. The encoding decides only what the
// references become.
std::string stripMarkup(std::string&& text, encoding::Encoding written = encoding::Encoding::windows1252);

// The same on a copy of the text, which is left unchanged whatever happens.
std::string stripMarkup(const std::string& text, encoding::Encoding written = encoding::Encoding::windows1252);

// A copy of the text without every span from the opening byte to the next
// closing byte (an unclosed one runs to the end), trailing spaces trimmed.
// Spans do not nest; a closing byte outside a span is text; an opening byte
// equal to the closing byte is a span of its own. Empty text gives empty;
// std::bad_alloc when there is no storage for the copy.
std::string removeSpans(const std::string& text, char opening, char closing);

// Keeps only the first byte of every run of spaces, CR and LF (a tab is no
// blank), then trims spaces (only spaces) at both ends, in place. Never
// throws.
void collapseBlanks(std::string& text);

// Decodes the character references of the text, in place.
// - Windows-1252: each reference is replaced throughout the text, with and
//   without its ";": named ones by the 70-row table (unknown names are
//   removed), numeric ones by the low byte of their code (code -1 removes the
//   reference). A "&" without a ";" 2 to 8 bytes on stays. A replacement also
//   rewrites every other copy of the reference in the text, before or after it.
// - UTF-8: as the HTML tokenizer reads references in text content, from the
//   front, each once (decodeCharacterReferences, markup/references/utf8/decoder.hpp):
//   the longest name of HTML's list, legacy names without ";" included, and
//   numeric references of any length; anything else stays as it stands.
// std::bad_alloc when the Windows-1252 reading's index or a UTF-8 text that
// grows finds no storage.
void decodeEntities(std::string& text, encoding::Encoding written = encoding::Encoding::windows1252);

}  // namespace unmarkify::markup
