// The shape that Big5, EUC-JP, Shift_JIS and EUC-KR share: a decoder whose
// state is one lead byte. ASCII passes through; a byte after a lead either
// completes a character, is an error (an ASCII byte then read again, as the
// standard prepends it), or becomes the lead itself (EUC-JP's JIS X 0212).
#pragma once

#include <string>
#include <string_view>

#include "encoding/decoders.hpp"
#include "text/utf8.hpp"

namespace unmarkify::encoding {

enum class Second { written, error, lead };

// `first(b, out)`, for a byte of 0x80 or more with no lead before it,
// returns true to keep it as the lead, or writes its character or error and
// returns false. `second(lead, b, out)` takes the byte after a lead. A lead
// left at the end of the page is one error.
template <typename First, typename SecondByte>
std::string decodeWithLeadByte(std::string_view page, First first, SecondByte second) {
  std::string out;
  out.reserve(page.size() + page.size() / 2);
  unsigned char lead = 0;
  for (std::size_t i = 0; i < page.size(); ++i) {
    const auto b = static_cast<unsigned char>(page[i]);
    if (lead != 0) {
      const unsigned char l = lead;
      lead = 0;
      switch (second(l, b, out)) {
        case Second::written:
          break;
        case Second::lead:
          lead = b;
          break;
        case Second::error:
          appendError(out);
          if (b < 0x80) --i;  // an ASCII byte is read again
          break;
      }
    } else if (b < 0x80) {
      const std::size_t run = text::asciiPrefix(page.substr(i));
      out.append(page.substr(i, run));
      i += run - 1;
    } else if (first(b, out)) {
      lead = b;
    }
  }
  if (lead != 0) appendError(out);
  return out;
}

}  // namespace unmarkify::encoding
