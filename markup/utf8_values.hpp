// References decoded to UTF-8, for text that is UTF-8 already.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace markup {

// The code of a numeric reference from its name (the bytes after "&#",
// through the ";"). Decimal as in Windows-1252 decoding: the low 32 bits of
// the rounded number at the start of the name, so "-1;" gives -1 and a name
// without a number gives 0. Hexadecimal when the name starts with "x" or "X":
// the run of hex digits (either case) right after it, up to the first other
// byte; no digit gives 0, and a value past 0x10FFFF gives 0x110000.
std::int32_t numericCode(std::string_view name);

// What a reference stands for in UTF-8, given the byte after its "&" and its
// name (the bytes after that one, through the ";"). Named: the characters of
// HTML's list for the name, exactly as spelt; nothing (so the reference is
// removed) for a name the list lacks. Numeric ("#" first): the character of
// the code as HTML reads it: 128 to 159 as the Windows-1252 characters they
// stand for (the five that code page leaves undefined as themselves), U+FFFD
// for 0, surrogates, negative codes and codes past U+10FFFF; code -1 gives
// nothing. A value is at most 6 bytes and at most 1.5 times as long as the
// reference without its ";".
std::string utf8EntityValue(char first, std::string_view name);

}  // namespace markup
