// The byte search against a plain loop: every length and offset around the
// Windows build's sixteen-byte blocks, a match at every place or none.
#include <gtest/gtest.h>

#include <string>

#include "text/find_byte.hpp"

namespace {

const void* slowFind(const std::string& bytes, std::size_t from, std::size_t size, int value) {
  for (std::size_t at = from; at < from + size; ++at) {
    if (bytes[at] == static_cast<char>(value)) return bytes.data() + at;
  }
  return nullptr;
}

TEST(FindByte, FindsTheFirstMatchOrNothingAtEveryLengthAndOffset) {
  for (std::size_t size = 0; size <= 70; ++size) {
    for (std::size_t from = 0; from < 17; ++from) {
      for (std::size_t match = 0; match <= size; ++match) {  // match == size: none
        std::string bytes(from + size + 16, 'x');
        if (match < size) bytes[from + match] = '<';
        bytes[from + size] = '<';  // just past the end: never found
        if (match + 5 < size) bytes[from + match + 5] = '<';  // a later one
        EXPECT_EQ(unmarkify::text::findByte(bytes.data() + from, '<', size), slowFind(bytes, from, size, '<'))
            << "size " << size << ", offset " << from << ", match at " << match;
      }
    }
  }
}

TEST(FindByte, ComparesTheValueAsAnUnsignedByte) {
  const std::string bytes = "ab\xff\x80zz\0q";
  EXPECT_EQ(unmarkify::text::findByte(bytes.data(), 0x1ff, bytes.size()), bytes.data() + 2);
  EXPECT_EQ(unmarkify::text::findByte(bytes.data(), -128, bytes.size()), bytes.data() + 3);
  EXPECT_EQ(unmarkify::text::findByte(bytes.data(), 0, 8), bytes.data() + 6);
}

TEST(FindByte, FromAnOffsetGivesWhatFindGives) {
  const std::string text = "a&b;&&c";
  for (std::size_t from = 0; from <= text.size() + 1; ++from) {
    for (const char byte : {'&', ';', 'c', 'x'}) {
      EXPECT_EQ(unmarkify::text::findByteFrom(text, byte, from), text.find(byte, from)) << from << byte;
    }
  }
}

}  // namespace
