// The longest page the library takes.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace unmarkify {

// The engines count in 32-bit positions; the programs refuse longer files too.
inline constexpr std::size_t kLargestPage = 2147483647;

inline void checkLength(const std::string& html) {
  if (html.size() > kLargestPage) {
    throw std::length_error("unmarkify: a text of 2 GiB or more");
  }
}

}  // namespace unmarkify
