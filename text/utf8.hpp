// UTF-8: whether a byte string is well formed, and the bytes of one character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace unmarkify::text {

// Whether the bytes are well-formed UTF-8 (RFC 3629): every sequence complete,
// in its shortest form, no surrogate (U+D800 to U+DFFF) and nothing past
// U+10FFFF. Plain ASCII and the empty text are UTF-8. Runs of ASCII are
// checked eight bytes at a time.
bool isUtf8(std::string_view bytes);

// How many bytes the text begins with that are ASCII (below 0x80), read a
// word at a time.
std::size_t asciiPrefix(std::string_view bytes);

// The UTF-8 of one code point, 1 to 4 bytes; a surrogate or a code past
// U+10FFFF gives U+FFFD, the replacement character.
std::string utf8Of(char32_t code);

// The same bytes written at `out`, which has room for 4; returns how many.
std::size_t writeUtf8(char32_t code, char* out);

}  // namespace unmarkify::text
