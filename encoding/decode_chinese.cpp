// The decoders of gb18030 (which gbk shares) and Big5.
#include <algorithm>

#include "encoding/decoders.hpp"
#include "encoding/index_tables.hpp"
#include "encoding/lead_byte_decoder.hpp"
#include "text/utf8.hpp"

namespace unmarkify::encoding {

namespace {

// Big5's pointers that stand for two code points, with their UTF-8.
constexpr struct {
  int pointer;
  std::string_view text;
} kBig5Pairs[] = {
    {1133, "\xC3\x8A\xCC\x84"},  // U+00CA U+0304
    {1135, "\xC3\x8A\xCC\x8C"},  // U+00CA U+030C
    {1164, "\xC3\xAA\xCC\x84"},  // U+00EA U+0304
    {1166, "\xC3\xAA\xCC\x8C"},  // U+00EA U+030C
};

// The index gb18030 ranges code point; 0 for none.
char32_t rangesCodePoint(std::uint32_t pointer) {
  // Pointers 39420 to 188999 stand for nothing. From 189000 they run straight on from U+10000, and
  // 1237575 is the last, giving U+10FFFF.
  if ((pointer > 39419 && pointer < 189000) || pointer > 1237575) return 0;
  if (pointer >= 189000) return 0x10000 + pointer - 189000;
  // The search finds the first range that starts past the pointer, so the one before it holds the
  // pointer. The table's first range has to start at 0, or `after - 1` would fall before the
  // table.
  const auto after = std::upper_bound(kGb18030Ranges.begin(), kGb18030Ranges.end(), pointer,
                                      [](std::uint32_t p, const Gb18030Range& range) { return p < range.pointer; });
  const Gb18030Range& range = *(after - 1);
  return range.code + pointer - range.pointer;
}

}  // namespace

std::string decodeGb18030(std::string_view page) {
  std::string out;
  out.reserve(page.size() + page.size() / 2);
  // Zero means not read yet, a value no kept byte can have. The three fill in order, so the loop
  // tests the third first.
  unsigned char first = 0;
  unsigned char second = 0;
  unsigned char third = 0;
  for (std::size_t i = 0; i < page.size(); ++i) {
    const auto b = static_cast<unsigned char>(page[i]);
    if (third != 0) {
      if (!inRange(b, 0x30, 0x39)) {
        // second, third and this byte are read again.
        first = second = third = 0;
        appendError(out);
        // With the loop's ++i, reading resumes at the second byte: only the lead is given up, and
        // the second, a digit, comes out as ASCII.
        i -= 3;
        continue;
      }
      // The bytes count in steps of 12600, 1260, 10 and 1: 90 30 81 30 gives 15 * 12600 = 189000,
      // which is U+10000.
      const std::uint32_t pointer = (first - 0x81) * (10 * 126 * 10) + (second - 0x30) * (10 * 126) +
                                    (third - 0x81) * 10 + b - 0x30;
      first = second = third = 0;
      const char32_t code = rangesCodePoint(pointer);
      if (code == 0) {
        appendError(out);
      } else {
        appendUtf8(out, code);
      }
      continue;
    }
    if (second != 0) {
      if (inRange(b, 0x81, 0xFE)) {
        third = b;
        continue;
      }
      // second and this byte are read again.
      first = second = 0;
      appendError(out);
      i -= 2;
      continue;
    }
    if (first != 0) {
      if (inRange(b, 0x30, 0x39)) {
        second = b;
        continue;
      }
      const unsigned char lead = first;
      first = 0;
      char16_t code = 0;
      if (inRange(b, 0x40, 0x7E) || inRange(b, 0x80, 0xFE)) {
        // Each lead has 190 trail bytes, and 0x7F is not one: 0x7E is column 62 and 0x80 is column
        // 63.
        code = kGb18030[(lead - 0x81) * 190 + (b - (b < 0x7F ? 0x40 : 0x41))];
      }
      if (code != 0) {
        appendUtf8(out, code);
        continue;
      }
      appendError(out);
      if (b < 0x80) --i;  // an ASCII byte is read again
      continue;
    }
    if (b < 0x80) {
      const std::size_t run = text::asciiPrefix(page.substr(i));
      out.append(page.substr(i, run));
      // The loop's ++i supplies the last step past the run.
      i += run - 1;
    } else if (b == 0x80) {
      appendUtf8(out, 0x20AC);
    } else if (b != 0xFF) {
      first = b;
    } else {
      appendError(out);
    }
  }
  // A sequence cut short by the end of the page is one error, however many of its bytes were read.
  if (first != 0 || second != 0 || third != 0) appendError(out);
  return out;
}

std::string decodeBig5(std::string_view page) {
  const auto first = [](unsigned char b, std::string& out) {
    if (inRange(b, 0x81, 0xFE)) return true;
    appendError(out);
    return false;
  };
  const auto second = [](unsigned char lead, unsigned char b, std::string& out) {
    // decodeWithLeadByte writes the U+FFFD, so nothing is appended here.
    if (!inRange(b, 0x40, 0x7E) && !inRange(b, 0xA1, 0xFE)) return Second::error;
    // Each lead has 157 trail bytes, 0xA1 following 0x7E as column 63. For 88 62 this is 7 * 157 +
    // 34 = 1133, the first of the pairs.
    const int pointer = (lead - 0x81) * 157 + (b - (b < 0x7F ? 0x40 : 0x62));
    // Four pointers stand for a letter and a combining mark.
    for (const auto& [twoCodes, text] : kBig5Pairs) {
      if (pointer == twoCodes) {
        out.append(text);
        return Second::written;
      }
    }
    const char32_t code = kBig5[pointer];
    if (code == 0) return Second::error;
    appendUtf8(out, code);
    return Second::written;
  };
  return decodeWithLeadByte(page, first, second);
}

}  // namespace unmarkify::encoding
