// The Encoding standard's decoders, each over a whole page: its bytes in,
// UTF-8 out. Where a decoder "prepends" bytes to the stream, they are the
// bytes just read, so it reads them again from the page.
#pragma once

#include <string>
#include <string_view>

namespace unmarkify::encoding {

inline bool inRange(unsigned char b, unsigned char low, unsigned char high) { return b >= low && b <= high; }

// The code point's UTF-8 added to the text.
void appendUtf8(std::string& out, char32_t code);
// U+FFFD, the decoder's error.
void appendError(std::string& out);

std::string decodeUtf8(std::string_view page);
std::string decodeUtf16(std::string_view page, bool bigEndian);
// A row of index_tables.hpp's kSingleByte.
std::string decodeSingleByte(std::string_view page, const char16_t* high);
// gbk's decoder is gb18030's.
std::string decodeGb18030(std::string_view page);
std::string decodeBig5(std::string_view page);
std::string decodeEucJp(std::string_view page);
std::string decodeIso2022Jp(std::string_view page);
std::string decodeShiftJis(std::string_view page);
std::string decodeEucKr(std::string_view page);

}  // namespace unmarkify::encoding
