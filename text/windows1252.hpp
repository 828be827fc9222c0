// Windows-1252: the character each byte stands for, as the Encoding standard
// maps it (the five bytes the code page leaves undefined stand for the C1
// controls of their values).
#pragma once

#include <array>

namespace unmarkify::text {

namespace windows1252_detail {

// Bytes 0x80 to 0x9F; every other byte stands for the code point of its value.
inline constexpr std::array<char32_t, 32> kHigh = {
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

}  // namespace windows1252_detail

inline char32_t windows1252Character(unsigned char byte) {
  return byte >= 0x80 && byte <= 0x9F ? windows1252_detail::kHigh[byte - 0x80] : byte;
}

}  // namespace unmarkify::text
