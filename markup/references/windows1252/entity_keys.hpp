// The keys under which the entity decoder files each "&" of the text.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace unmarkify::markup::windows1252 {

// "&", the byte after it, up to six more and the ";".
inline constexpr std::size_t kLongestEntity = 9;

// Where a "&" is filed: the bytes after it as far as any pattern that can match
// there reaches, that is up to the first ";" from the third byte of the window
// on, and at most eight. Packed big-endian and zero-padded, so that the order
// of the numbers, with the byte count breaking ties, is the order of the texts.
struct Key {
  std::uint64_t bytes = 0;
  std::uint8_t length = 0;
};

// `window` starts with "&" and has `size` bytes, at most kLongestEntity.
inline Key keyOf(const char* window, std::size_t size) {
  Key key;
  for (std::size_t i = 1; i < size; ++i) {
    key.bytes |= std::uint64_t{static_cast<unsigned char>(window[i])} << (8 * (8 - i));
    key.length = static_cast<std::uint8_t>(i);
    if (i >= 2 && window[i] == ';') break;
  }
  return key;
}

// keyOf of a whole window of kLongestEntity bytes, read as one word: the
// bytes that equal ";" are found all at once.
inline Key keyOfWhole(const char* window) {
  static_assert(std::endian::native == std::endian::little);
  std::uint64_t word;
  std::memcpy(&word, window + 1, 8);
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  const std::uint64_t x = word ^ 0x3B3B3B3B3B3B3B3BULL;  // ";" bytes become 0
  // 0x80 in each byte of x that is 0 and nowhere else; the first byte after
  // the "&" never ends a key.
  const std::uint64_t ends = ~(((x & kLow7) + kLow7) | x | kLow7) & ~std::uint64_t{0xFF};
  Key key;
  key.length = 8;
  if (ends != 0) {
    key.length = static_cast<std::uint8_t>(std::countr_zero(ends) / 8 + 1);
    word &= ~std::uint64_t{0} >> (64 - 8 * key.length);
  }
  key.bytes = __builtin_bswap64(word);
  return key;
}

// A "&" slot with its key, as the sorts and the index's inner nodes hold it.
// Packed to its 13 bytes: a sort holds one for every "&" it sorts, and
// padding would take three more each.
#pragma pack(push, 1)
struct Entry {
  std::uint64_t bytes;
  std::uint32_t slot;
  std::uint8_t length;
};
#pragma pack(pop)
static_assert(sizeof(Entry) == 13);

// The order of the keys.
inline bool keyLess(const Entry& a, const Entry& b) {
  return a.bytes != b.bytes ? a.bytes < b.bytes : a.length < b.length;
}

// The order of the keys, then of the slots.
inline bool entryLess(const Entry& a, const Entry& b) {
  if (a.bytes != b.bytes) return a.bytes < b.bytes;
  if (a.length != b.length) return a.length < b.length;
  return a.slot < b.slot;
}

inline bool sameEntry(const Entry& a, const Entry& b) {
  return a.bytes == b.bytes && a.length == b.length && a.slot == b.slot;
}

}  // namespace unmarkify::markup::windows1252
