// References decoded to UTF-8, for text that is UTF-8 already.
#pragma once

#include <string>
#include <string_view>

namespace markup {

// What a reference stands for in UTF-8, given the byte after its "&" and its
// name (the bytes after that one, through the ";").
// - Named: the characters of HTML's list for the name, exactly as spelt;
//   nothing, so that the reference is removed, for a name the list lacks.
// - Numeric ("#" first), decimal: the code is read as in Windows-1252
//   decoding, the low 32 bits of the rounded number at the start of the name
//   (0 when there is none).
// - Numeric, hexadecimal when the name starts with "x" or "X": the run of hex
//   digits (either case) right after it, up to the first other byte; 0 when
//   there is none, and held at 0x110000 once it passes U+10FFFF.
// The code then gives the character HTML gives it: 128 to 159 the
// Windows-1252 characters they stand for (the five that code page leaves
// undefined stay C1 controls); 0, surrogates, negative codes and codes past
// U+10FFFF the replacement character U+FFFD; -1 nothing. A value is at most 6
// bytes and at most 1.5 times as long as the reference without its ";".
std::string utf8EntityValue(char first, std::string_view name);

}  // namespace markup
