#include "markup/references/utf8/numeric_character_reference.hpp"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "text/windows1252.hpp"

namespace unmarkify::markup {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kLastCode = 0x10FFFF;

// The value of a digit in the base, or -1 for any other byte.
int digitValue(char c, char32_t base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

char32_t characterOf(char32_t code) {
  if (code == 0 || code > kLastCode || (code >= 0xD800 && code <= 0xDFFF)) return kReplacement;
  // Codes 128 to 159 are C1 controls, but pages that use them mean the
  // Windows-1252 characters with those bytes; the five bytes that code page
  // leaves undefined stay as they are.
  if (code >= 0x80 && code <= 0x9F) return text::windows1252Character(static_cast<unsigned char>(code));
  return code;
}

}  // namespace

NumericCharacterReference numericCharacterReferenceAt(std::string_view rest) {
  std::size_t at = 1;  // after the "#"
  const bool hexadecimal = at < rest.size() && (rest[at] == 'x' || rest[at] == 'X');
  const char32_t base = hexadecimal ? 16 : 10;
  if (hexadecimal) ++at;
  const std::size_t digits = at;
  char32_t code = 0;
  for (int digit; at < rest.size() && (digit = digitValue(rest[at], base)) >= 0; ++at) {
    // Held just past the last code point: any longer run gives U+FFFD alike,
    // and no run of digits overflows.
    code = std::min(code * base + static_cast<char32_t>(digit), kLastCode + 1);
  }
  if (at == digits) return {0, 0};
  if (at < rest.size() && rest[at] == ';') ++at;
  return {at, characterOf(code)};
}

}  // namespace unmarkify::markup
