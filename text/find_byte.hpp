// The byte search that the engines use: memchr under a name of the project's
// own.
#pragma once

#include <cstddef>
#include <string_view>

namespace unmarkify::text {

// The first of the `size` bytes from `start` that equals `value` taken as an
// unsigned byte, or null; no byte past them is read. POSIX builds take the C
// library's memchr. The Windows build has a search of its own, sixteen bytes
// at a time, since msvcrt's looks at one byte at a time; being called by this
// name, and not standing in for memchr, it leaves msvcrt's memchr alone, and
// no compiler can turn a loop of it back into a call of itself.
const void* findByte(const void* start, int value, std::size_t size);

// The offset of the first `byte` at or after `from` in the text, or npos:
// the text's own find(byte, from) through findByte.
inline std::size_t findByteFrom(std::string_view text, char byte, std::size_t from) {
  if (from >= text.size()) return std::string_view::npos;
  const void* const hit = findByte(text.data() + from, byte, text.size() - from);
  return hit == nullptr ? std::string_view::npos
                        : static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
}

}  // namespace unmarkify::text
