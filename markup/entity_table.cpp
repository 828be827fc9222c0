#include "markup/entity_table.hpp"

#include <cstddef>
#include <cstdint>

#include "markup/markup.hpp"
#include "text/text.hpp"

namespace markup {

namespace {

// Built once, on first use, and kept until the process ends.
bool suffixesLoaded = false;
std::array<std::string, 22> suffixTable;

}  // namespace

void loadEntitySuffixes() {
  if (suffixesLoaded) return;
  suffixesLoaded = true;
  const std::string list(entitySuffixList);
  for (std::size_t i = 0; i < suffixTable.size(); ++i) {
    suffixTable[i] = text::fieldAt(list, ";", static_cast<std::int32_t>(i + 1)) + ";";
  }
}

const std::array<std::string, 22>& entitySuffixes() {
  loadEntitySuffixes();
  return suffixTable;
}

std::string namedEntity(char first, std::string_view name) {
  const auto& suffixes = entitySuffixes();
  for (std::size_t i = 0; i < suffixes.size(); ++i) {
    if (suffixes[i] != name) continue;
    const std::size_t groupStart = entityGroups.find(static_cast<char>('a' + i));
    // Not bounded by the group's end: a letter missing from the group is taken
    // from the first later row that has it.
    const std::size_t row = entityBaseLetters.find(first, groupStart);
    if (row == std::string_view::npos) return {};
    return std::string(1, entityCharacters[row]);
  }
  return {};
}

}  // namespace markup
