/*
 * Checks byte strings against UTF-8 and encodes single code points. The check alternates two
 * steps: asciiPrefix jumps over a run of ASCII, then one multi-byte sequence is matched against
 * the ranges its lead byte allows. Encoding goes through writeUtf8, which utf8Of wraps in a
 * string; no state is kept between calls.
 */
#include "text/utf8.hpp"

#include <cstdint>
#include <cstring>

namespace unmarkify::text {

namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080;

bool continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

std::size_t asciiPrefix(std::string_view bytes) {
  const auto* const start = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* p = start;
  const unsigned char* const end = p + bytes.size();
  while (end - p >= 16) {
    std::uint64_t a;
    std::uint64_t b;
    // Copied rather than read through a cast pointer, since p need not be aligned for a 64-bit
    // load.
    std::memcpy(&a, p, 8);
    std::memcpy(&b, p + 8, 8);
    // A hit leaves p at the start of these 16 bytes, and the byte loop below finds the exact spot:
    // with 18 ASCII bytes before a 0xC3, one round takes 16 and the loop 2.
    if (((a | b) & kHighBits) != 0) break;
    p += 16;
  }
  while (p < end && *p < 0x80) ++p;
  return static_cast<std::size_t>(p - start);
}

bool isUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = p + bytes.size();
  while (p < end) {
    // Pages are mostly ASCII: skip it a word at a time.
    p += asciiPrefix(std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p)));
    if (p == end) break;
    const unsigned char lead = *p;
    // The second byte's range rules out overlong forms (E0, F0), surrogates
    // (ED) and codes past U+10FFFF (F4); C0, C1 and F5 to FF never lead.
    std::size_t length;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // The length test has to come first: it keeps p[1] and the later p[i] inside the view. E0 80
    // 80 fails here, as 80 is below the low bound A0.
    if (static_cast<std::size_t>(end - p) < length || p[1] < low || p[1] > high) return false;
    for (std::size_t i = 2; i < length; ++i) {
      if (!continuation(p[i])) return false;
    }
    p += length;
  }
  return true;
}

std::size_t writeUtf8(char32_t code, char* out) {
  // Replaced before the length is chosen, so such a code takes three bytes, EF BF BD.
  if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
  if (code < 0x80) {
    out[0] = static_cast<char>(code);
    return 1;
  }
  if (code < 0x800) {
    out[0] = static_cast<char>(0xC0 | (code >> 6));
    out[1] = static_cast<char>(0x80 | (code & 0x3F));
    return 2;
  }
  if (code < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (code >> 12));
    out[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (code & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (code >> 18));
  out[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (code & 0x3F));
  return 4;
}

std::string utf8Of(char32_t code) {
  char bytes[4];
  return std::string(bytes, writeUtf8(code, bytes));
}

}  // namespace unmarkify::text
