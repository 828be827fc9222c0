// The decoder of EUC-KR, which the standard reads as Windows' code page 949.
#include "encoding/decoders.hpp"
#include "encoding/index_tables.hpp"
#include "encoding/lead_byte_decoder.hpp"

namespace unmarkify::encoding {

std::string decodeEucKr(std::string_view page) {
  const auto first = [](unsigned char b, std::string& out) {
    if (b >= 0x81 && b <= 0xFE) return true;
    appendError(out);
    return false;
  };
  const auto second = [](unsigned char lead, unsigned char b, std::string& out) {
    // Below 0x41 the index would slip into the previous lead's row, or before the table for lead
    // 0x81.
    if (b < 0x41 || b > 0xFE) return Second::error;
    // Rows of 190 without a gap: B0 A1 gives 47 * 190 + 96 = 9026, which is U+AC00.
    const char16_t code = kEucKr[(lead - 0x81) * 190 + (b - 0x41)];
    if (code == 0) return Second::error;
    appendUtf8(out, code);
    return Second::written;
  };
  return decodeWithLeadByte(page, first, second);
}

}  // namespace unmarkify::encoding
