// Numeric references in the UTF-8 reading, as the HTML tokenizer reads them:
// decimal or hexadecimal digits of any number, with or without a ";".
#pragma once

#include <cstddef>
#include <string_view>

namespace unmarkify::markup {

struct NumericCharacterReference {
  std::size_t length;  // the bytes taken after the "&"; 0 when there is no reference
  char32_t code;       // the character it stands for
};

// The numeric reference that `rest` (the bytes after a "&", beginning with
// "#") begins with: "#", an "x" or "X" for hexadecimal, every digit that
// follows and the ";" after them, if there is one. Without a digit ("&#",
// "&#;", "&#x;", "&#xg") there is none. The code is that of the digits, with
// HTML's replacements: 0, surrogates and codes past U+10FFFF give U+FFFD;
// 128 to 159 the Windows-1252 characters of those bytes, but for the five
// bytes that code page leaves undefined, which stay C1 controls. Every other
// code, control and noncharacter codes included, stands for itself. Its
// UTF-8 is never longer than the reference.
NumericCharacterReference numericCharacterReferenceAt(std::string_view rest);

}  // namespace unmarkify::markup
