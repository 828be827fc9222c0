// HTML's ASCII whitespace: tab, LF, FF, CR and space.
#pragma once

#include <cstddef>
#include <string_view>

namespace unmarkify::visible {

inline bool isSpaceCharacter(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

// How many of the text's first bytes are whitespace.
inline std::size_t leadingWhitespace(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && isSpaceCharacter(text[n])) ++n;
  return n;
}

}  // namespace unmarkify::visible
