#include "plain/plain.hpp"

#include <cstddef>
#include <cstring>

#include "text/find_byte.hpp"

namespace unmarkify::plain {

void removeSpansInPlace(std::string& text, char opening, char closing) {
  if (text.empty()) return;
  char* const data = text.data();
  const char* const end = data + text.size();
  char* write = data;
  const char* read = data;
  // Kept stretches are found with findByte and moved down with memmove: the
  // write position never passes the read position, so nothing is overwritten
  // before it has been read.
  while (read < end) {
    const auto* open = static_cast<const char*>(text::findByte(read, opening, static_cast<std::size_t>(end - read)));
    const char* stretchEnd = open == nullptr ? end : open;
    const auto kept = static_cast<std::size_t>(stretchEnd - read);
    if (write != read) std::memmove(write, read, kept);
    write += kept;
    if (open == nullptr) break;
    if (opening == closing) {
      // The opening byte closes its own span.
      read = open + 1;
      continue;
    }
    const auto* close =
        static_cast<const char*>(text::findByte(open + 1, closing, static_cast<std::size_t>(end - open - 1)));
    if (close == nullptr) break;  // an unclosed span runs to the end
    read = close + 1;
  }
  text.resize(static_cast<std::size_t>(write - data));
}

}  // namespace unmarkify::plain
