#include <cstdint>
#include <string>
#include <string_view>

#include "markup/markup.hpp"
#include "markup/references/utf8/decoder.hpp"
#include "markup/references/windows1252/decoder.hpp"
#include "markup/references/windows1252/entity_table.hpp"
#include "text/numbers.hpp"

namespace markup {

std::int32_t decimalCode(std::string_view name) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(text::roundToInteger(text::numberOf(std::string(name)))));
}

std::string entityValue(char first, std::string_view name) {
  if (first != '#') return namedEntity(first, name);
  return text::charsOf({decimalCode(name)});
}

void decodeEntities(std::string& text, Encoding encoding) {
  if (encoding == Encoding::utf8) {
    decodeHtmlReferences(text);
  } else {
    decodeReferences(text, entityValue);
  }
}

}  // namespace markup
