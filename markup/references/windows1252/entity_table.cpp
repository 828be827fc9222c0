#include "markup/references/windows1252/entity_table.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

#include "markup/references/windows1252/decoder.hpp"
#include "text/numbers.hpp"

namespace unmarkify::markup::windows1252 {

std::optional<char> namedEntity(char first, std::string_view ending) {
  const auto endsWith = [ending](const EntityRow& row) { return row.name.substr(1) == ending; };
  const auto group = std::find_if(entityRows.begin(), entityRows.end(), endsWith);
  // Not bounded by the group's end: a letter missing from the group is taken
  // from the first later row that has it.
  const auto row =
      std::find_if(group, entityRows.end(), [first](const EntityRow& candidate) { return candidate.name[0] == first; });
  if (row == entityRows.end()) return std::nullopt;
  return static_cast<char>(row->character);
}

EntityValue entityValue(char first, std::string_view name) {
  if (first != '#') return namedEntity(first, name);
  // The low 32 bits of the rounded number: code -1 (0xFFFFFFFF) is no byte.
  const auto code = static_cast<std::uint32_t>(text::roundToInteger(text::numberOf(std::string(name))));
  if (code == 0xFFFFFFFFu) return std::nullopt;
  return static_cast<char>(code & 0xFF);
}

}  // namespace unmarkify::markup::windows1252
