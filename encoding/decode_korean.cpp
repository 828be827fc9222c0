// The decoder of EUC-KR, which the standard reads as Windows' code page 949.
#include "encoding/decoders.hpp"
#include "encoding/index_tables.hpp"
#include "text/utf8.hpp"

namespace encoding {

std::string decodeEucKr(std::string_view page) {
  std::string out;
  out.reserve(page.size() + page.size() / 2);
  unsigned char lead = 0;
  for (std::size_t i = 0; i < page.size(); ++i) {
    const auto b = static_cast<unsigned char>(page[i]);
    if (lead != 0) {
      const unsigned char l = lead;
      lead = 0;
      if (b >= 0x41 && b <= 0xFE) {
        if (const char16_t code = kEucKr[(l - 0x81) * 190 + (b - 0x41)]; code != 0) {
          appendUtf8(out, code);
          continue;
        }
      }
      appendError(out);
      if (b < 0x80) --i;  // an ASCII byte is read again
      continue;
    }
    if (b < 0x80) {
      const std::size_t run = text::asciiPrefix(page.substr(i));
      out.append(page.substr(i, run));
      i += run - 1;
    } else if (b >= 0x81 && b <= 0xFE) {
      lead = b;
    } else {
      appendError(out);
    }
  }
  if (lead != 0) appendError(out);
  return out;
}

}  // namespace encoding
