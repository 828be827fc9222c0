#include "markup/references/utf8/values.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "markup/references/windows1252/decoder.hpp"
#include "markup/references/utf8/html_entities.hpp"
#include "text/utf8.hpp"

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

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code of a numeric reference from its name, the bytes after "&#".
std::int32_t numericCode(std::string_view name) {
  if (name.empty() || (name[0] != 'x' && name[0] != 'X')) return decimalCode(name);
  std::int32_t code = 0;
  for (std::size_t i = 1; i < name.size() && hexDigit(name[i]) >= 0; ++i) {
    // Held just past the last code point, so that no run of digits overflows.
    code = std::min<std::int32_t>(code * 16 + hexDigit(name[i]), kLastCode + 1);
  }
  return code;
}

std::string numericValue(std::int32_t code) {
  if (code == -1) return {};
  if (code >= 0x80 && code <= 0x9F) return text::utf8Of(kWindows1252High[static_cast<std::size_t>(code - 0x80)]);
  if (code <= 0) return text::utf8Of(kReplacement);
  return text::utf8Of(static_cast<char32_t>(code));  // surrogates and past U+10FFFF give U+FFFD
}

// Where the rows of each first byte begin, and the end of the rows: a
// reference's first byte picks a short run of rows before any comparison.
using FirstByteStarts = std::array<std::size_t, 257>;

FirstByteStarts firstByteStarts() {
  FirstByteStarts starts{};
  const auto rows = htmlEntities();
  std::size_t row = 0;
  for (std::size_t byte = 0; byte < 256; ++byte) {
    starts[byte] = row;
    while (row < rows.size() && static_cast<unsigned char>(rows[row].name[0]) == byte) ++row;
  }
  starts[256] = rows.size();
  return starts;
}

std::string namedValue(char first, std::string_view name) {
  static const FirstByteStarts starts = firstByteStarts();
  const auto byte = static_cast<unsigned char>(first);
  const auto rows = htmlEntities().subspan(starts[byte], starts[byte + 1] - starts[byte]);
  const auto row = std::lower_bound(rows.begin(), rows.end(), name,
                                    [](const HtmlEntity& entity, std::string_view n) { return entity.name.substr(1) < n; });
  if (row == rows.end() || row->name.substr(1) != name) return {};
  return std::string(row->value);
}

}  // namespace

std::string utf8EntityValue(char first, std::string_view name) {
  return first == '#' ? numericValue(numericCode(name)) : namedValue(first, name);
}

}  // namespace markup
