// The Windows build's byte search, sixteen bytes at a time. The engines find
// every "<" and "&" with it, and the memchr of the msvcrt that Wine provides
// looks at one byte at a time: a search through 128 MB took 0.21 s there
// against 0.01 s with glibc's. SSE2 is part of every x86-64 processor.
#include <emmintrin.h>

#include <cstddef>

#include "text/find_byte.hpp"

namespace unmarkify::text {

const void* findByte(const void* start, int value, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(start);
  const auto wanted = static_cast<unsigned char>(value);
  const __m128i pattern = _mm_set1_epi8(static_cast<char>(wanted));
  std::size_t at = 0;
  // Whole blocks only, so nothing past the end is read.
  for (; size - at >= 16; at += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    const int matches = _mm_movemask_epi8(_mm_cmpeq_epi8(block, pattern));
    if (matches != 0) return bytes + at + __builtin_ctz(matches);
  }
  for (; at < size; ++at) {
    if (bytes[at] == wanted) return bytes + at;
  }
  return nullptr;
}

}  // namespace unmarkify::text
