#include "markup/references/utf8/numeric_character_reference.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace markup {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kLastCode = 0x10FFFF;

// Codes 128 to 159 are C1 controls, but pages that use them mean the
// Windows-1252 characters with those bytes; the five bytes that code page
// leaves undefined stay as they are.
constexpr std::array<char32_t, 32> kWindows1252High = {
    0x20AC,  // 80 euro sign
    0x0081,  // 81 undefined
    0x201A,  // 82 single low-9 quotation mark
    0x0192,  // 83 latin small letter f with hook
    0x201E,  // 84 double low-9 quotation mark
    0x2026,  // 85 horizontal ellipsis
    0x2020,  // 86 dagger
    0x2021,  // 87 double dagger
    0x02C6,  // 88 modifier letter circumflex accent
    0x2030,  // 89 per mille sign
    0x0160,  // 8A latin capital letter s with caron
    0x2039,  // 8B single left-pointing angle quotation mark
    0x0152,  // 8C latin capital ligature oe
    0x008D,  // 8D undefined
    0x017D,  // 8E latin capital letter z with caron
    0x008F,  // 8F undefined
    0x0090,  // 90 undefined
    0x2018,  // 91 left single quotation mark
    0x2019,  // 92 right single quotation mark
    0x201C,  // 93 left double quotation mark
    0x201D,  // 94 right double quotation mark
    0x2022,  // 95 bullet
    0x2013,  // 96 en dash
    0x2014,  // 97 em dash
    0x02DC,  // 98 small tilde
    0x2122,  // 99 trade mark sign
    0x0161,  // 9A latin small letter s with caron
    0x203A,  // 9B single right-pointing angle quotation mark
    0x0153,  // 9C latin small ligature oe
    0x009D,  // 9D undefined
    0x017E,  // 9E latin small letter z with caron
    0x0178,  // 9F latin capital letter y with diaeresis
};

// The value of a digit in the base, or -1 for any other byte.
int digitValue(char c, char32_t base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

char32_t characterOf(char32_t code) {
  if (code == 0 || code > kLastCode || (code >= 0xD800 && code <= 0xDFFF)) return kReplacement;
  if (code >= 0x80 && code <= 0x9F) return kWindows1252High[code - 0x80];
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

}  // namespace markup
