// A set of bytes that a tokenizer state stops at, and the scan for the next
// of them: the states take the runs of other bytes whole.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace unmarkify::visible {

class ByteSet {
 public:
  constexpr ByteSet(std::initializer_list<char> bytes) : member_{} {
    for (const char b : bytes) member_[static_cast<unsigned char>(b)] = true;
  }

  constexpr bool contains(char b) const { return member_[static_cast<unsigned char>(b)]; }

  // The offset of the first byte of the set at or after `at`, or the size.
  std::size_t next(std::string_view text, std::size_t at) const {
    const char* const data = text.data();
    const std::size_t size = text.size();
    for (; at + 4 <= size; at += 4) {
      // Four looks and one branch: the bytes are mostly not in the set.
      const int any = int{contains(data[at])} | int{contains(data[at + 1])} | int{contains(data[at + 2])} |
                      int{contains(data[at + 3])};
      if (any != 0) break;
    }
    while (at < size && !contains(data[at])) ++at;
    return at;
  }

 private:
  std::array<bool, 256> member_;
};

}  // namespace unmarkify::visible
