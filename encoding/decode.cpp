// decode: the encoding's decoder over the page; the decoders of UTF-8,
// UTF-16 and the single-byte encodings.
#include <utility>

#include "encoding/decoders.hpp"
#include "encoding/encoding.hpp"
#include "encoding/index_tables.hpp"
#include "text/utf8.hpp"

namespace unmarkify::encoding {

void appendUtf8(std::string& out, char32_t code) {
  char bytes[4];
  out.append(bytes, text::writeUtf8(code, bytes));
}

void appendError(std::string& out) { out.append("\xEF\xBF\xBD"); }

// The bytes of a sequence that breaks off give one U+FFFD, and the byte that
// broke it is read again.
std::string decodeUtf8(std::string_view page) {
  std::string out;
  out.reserve(page.size() + page.size() / 8);
  char32_t code = 0;
  int needed = 0;
  int seen = 0;
  unsigned char lower = 0x80;
  unsigned char upper = 0xBF;
  for (std::size_t i = 0; i < page.size(); ++i) {
    const auto b = static_cast<unsigned char>(page[i]);
    if (needed == 0) {
      if (b < 0x80) {
        const std::size_t run = text::asciiPrefix(page.substr(i));
        out.append(page.substr(i, run));
        i += run - 1;
      } else if (b >= 0xC2 && b <= 0xDF) {
        needed = 1;
        code = b & 0x1F;
      } else if (b >= 0xE0 && b <= 0xEF) {
        if (b == 0xE0) lower = 0xA0;
        if (b == 0xED) upper = 0x9F;
        needed = 2;
        code = b & 0xF;
      } else if (b >= 0xF0 && b <= 0xF4) {
        if (b == 0xF0) lower = 0x90;
        if (b == 0xF4) upper = 0x8F;
        needed = 3;
        code = b & 0x7;
      } else {
        appendError(out);
      }
      continue;
    }
    if (b < lower || b > upper) {
      code = 0;
      needed = seen = 0;
      lower = 0x80;
      upper = 0xBF;
      appendError(out);
      --i;  // read again
      continue;
    }
    lower = 0x80;
    upper = 0xBF;
    code = (code << 6) | (b & 0x3F);
    if (++seen == needed) {
      appendUtf8(out, code);
      code = 0;
      needed = seen = 0;
    }
  }
  if (needed != 0) appendError(out);
  return out;
}

// A lone surrogate is an error; a lead surrogate followed by anything but a
// trail surrogate is one, and the code unit after it is read again.
std::string decodeUtf16(std::string_view page, bool bigEndian) {
  std::string out;
  out.reserve(page.size() + page.size() / 2);
  char32_t leadSurrogate = 0;
  std::size_t i = 0;
  for (; i + 1 < page.size(); i += 2) {
    const auto first = static_cast<unsigned char>(page[i]);
    const auto second = static_cast<unsigned char>(page[i + 1]);
    const char32_t unit = bigEndian ? (first << 8) | second : (second << 8) | first;
    if (leadSurrogate != 0) {
      const char32_t lead = leadSurrogate;
      leadSurrogate = 0;
      if (unit >= 0xDC00 && unit <= 0xDFFF) {
        appendUtf8(out, 0x10000 + ((lead - 0xD800) << 10) + (unit - 0xDC00));
        continue;
      }
      appendError(out);
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      leadSurrogate = unit;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      appendError(out);
    } else {
      appendUtf8(out, unit);
    }
  }
  // A byte left over, or a lead surrogate at the end: one error.
  if (leadSurrogate != 0 || i < page.size()) appendError(out);
  return out;
}

std::string decodeSingleByte(std::string_view page, const char16_t* high) {
  std::string out;
  std::size_t highBytes = 0;
  for (const char c : page) highBytes += static_cast<unsigned char>(c) >> 7;
  out.reserve(page.size() + 2 * highBytes);
  for (std::size_t i = 0; i < page.size();) {
    const std::size_t run = text::asciiPrefix(page.substr(i));
    out.append(page.substr(i, run));
    i += run;
    for (; i < page.size() && static_cast<unsigned char>(page[i]) >= 0x80; ++i) {
      const char16_t code = high[static_cast<unsigned char>(page[i]) - 0x80];
      if (code == 0) {
        appendError(out);
      } else {
        appendUtf8(out, code);
      }
    }
  }
  return out;
}

std::string decode(std::string page, Encoding encoding) {
  std::string out;
  switch (encoding) {
    case Encoding::utf8:
      if (text::isUtf8(page)) return page;
      out = decodeUtf8(page);
      break;
    case Encoding::gbk:
    case Encoding::gb18030:
      out = decodeGb18030(page);
      break;
    case Encoding::big5:
      out = decodeBig5(page);
      break;
    case Encoding::eucJp:
      out = decodeEucJp(page);
      break;
    case Encoding::iso2022Jp:
      out = decodeIso2022Jp(page);
      break;
    case Encoding::shiftJis:
      out = decodeShiftJis(page);
      break;
    case Encoding::eucKr:
      out = decodeEucKr(page);
      break;
    case Encoding::replacement:
      // The whole page is one error; an empty page is nothing.
      if (!page.empty()) appendError(out);
      break;
    case Encoding::utf16be:
    case Encoding::utf16le:
      out = decodeUtf16(page, encoding == Encoding::utf16be);
      break;
    default:
      out = decodeSingleByte(page, kSingleByte[kSingleByteRow[static_cast<std::size_t>(encoding)]]);
      break;
  }
  std::string().swap(page);
  return out;
}

}  // namespace unmarkify::encoding
