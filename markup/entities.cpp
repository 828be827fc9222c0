#include <cstdint>
#include <string>
#include <string_view>

#include "markup/entity_decoder.hpp"
#include "markup/entity_table.hpp"
#include "markup/markup.hpp"
#include "text/numbers.hpp"

namespace markup {

namespace {

// A numeric reference ("#" first) gives the low byte of its code, the low 32
// bits of its rounded number, and nothing for code -1; a named one comes from
// the table.
std::string referenceValue(char first, std::string_view name) {
  if (first != '#') return namedEntity(first, name);
  const auto code = static_cast<std::uint32_t>(text::roundToInteger(text::numberOf(std::string(name))));
  return text::charsOf({static_cast<std::int32_t>(code)});
}

}  // namespace

void decodeEntities(std::string& text) {
  loadEntitySuffixes();
  decodeReferences(text, referenceValue);
}

}  // namespace markup
