#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "markup/entity_table.hpp"
#include "markup/markup.hpp"
#include "text/numbers.hpp"
#include "text/text.hpp"

namespace markup {

namespace {

// The bytes between "&" and ";" of a reference: 1 to 7.
constexpr std::size_t kLongestReach = 8;

// The replacement of the reference text[at] == '&' ... text[end] == ';'.
std::string replacementOf(const std::string& text, std::size_t at, std::size_t end) {
  const char first = text[at + 1];
  const std::string name = text.substr(at + 2, end - at - 1);
  if (first != '#') return namedEntity(first, name);
  // The low 32 bits of the rounded number are the code; -1 stands for no byte.
  const auto code = static_cast<std::uint32_t>(text::roundToInteger(text::numberOf(name)));
  return text::charsOf({static_cast<std::int32_t>(code)});
}

}  // namespace

void decodeEntities(std::string& text) {
  loadEntitySuffixes();
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = text.find('&', from);
    if (at == std::string::npos) return;
    from = at + 1;
    // The first ";" counts only when it lies 2 to 8 bytes after the "&"; the
    // byte right after the "&" is never the closing one.
    const std::size_t reachEnd = std::min(text.size(), at + kLongestReach + 1);
    std::size_t end = std::string::npos;
    for (std::size_t k = at + 2; k < reachEnd; ++k) {
      if (text[k] == ';') {
        end = k;
        break;
      }
    }
    if (end == std::string::npos) continue;
    const std::string replacement = replacementOf(text, at, end);
    std::string reference = text.substr(at, end - at + 1);
    // Every copy of the reference goes, with its ";" and then without it.
    text::replaceAll(reference, replacement, text);
    reference.pop_back();
    text::replaceAll(reference, replacement, text);
  }
}

}  // namespace markup
