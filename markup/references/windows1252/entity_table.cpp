#include "markup/references/windows1252/entity_table.hpp"

#include <algorithm>

namespace markup {

std::string namedEntity(char first, std::string_view ending) {
  const auto endsWith = [ending](const EntityRow& row) { return row.name.substr(1) == ending; };
  const auto group = std::find_if(entityRows.begin(), entityRows.end(), endsWith);
  // Not bounded by the group's end: a letter missing from the group is taken
  // from the first later row that has it.
  const auto row =
      std::find_if(group, entityRows.end(), [first](const EntityRow& candidate) { return candidate.name[0] == first; });
  if (row == entityRows.end()) return {};
  return std::string(1, static_cast<char>(row->character));
}

}  // namespace markup
