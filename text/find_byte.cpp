#include "text/find_byte.hpp"

#include <cstring>

namespace unmarkify::text {

// The C library's search, which glibc runs a vector at a time.
const void* findByte(const void* start, int value, std::size_t size) {
  return std::memchr(start, value, size);
}

}  // namespace unmarkify::text
