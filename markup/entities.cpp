/*
 * Picks the function that gives one reference its value and hands it to decodeReferences.
 */
#include <cstdint>
#include <string>
#include <string_view>

#include "markup/entity_decoder.hpp"
#include "markup/entity_table.hpp"
#include "markup/markup.hpp"
#include "markup/utf8_values.hpp"
#include "text/numbers.hpp"

namespace markup {

std::string entityValue(char first, std::string_view name) {
  if (first != '#') return namedEntity(first, name);
  // For "&#65;" first is '#' and name is "65;", semicolon included.
  const auto code = static_cast<std::uint32_t>(text::roundToInteger(text::numberOf(std::string(name))));
  return text::charsOf({static_cast<std::int32_t>(code)});
}

void decodeEntities(std::string& text, Encoding encoding) {
  // Encoding::automatic takes entityValue here, as windows1252 does.
  decodeReferences(text, encoding == Encoding::utf8 ? utf8EntityValue : entityValue);
}

}  // namespace markup
