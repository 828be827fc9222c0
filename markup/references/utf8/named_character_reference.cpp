#include "markup/references/utf8/named_character_reference.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace unmarkify::markup {

namespace {

// "CounterClockwiseContourIntegral;", the longest name of the list.
constexpr std::size_t kLongestName = 32;

bool letterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Where the rows of each first byte begin (and, at 256, where the rows end),
// and the length of the longest legacy name with each first byte: a
// reference's first byte picks a short run of rows before any comparison.
struct FirstByteIndex {
  std::array<std::size_t, 257> starts{};
  std::array<std::size_t, 256> longestLegacy{};
};

FirstByteIndex firstByteIndex() {
  FirstByteIndex index;
  const auto rows = namedCharacterReferences();
  std::size_t row = 0;
  for (std::size_t byte = 0; byte < 256; ++byte) {
    index.starts[byte] = row;
    for (; row < rows.size() && static_cast<unsigned char>(rows[row].name[0]) == byte; ++row) {
      if (rows[row].name.back() != ';') index.longestLegacy[byte] = std::max(index.longestLegacy[byte], rows[row].name.size());
    }
  }
  index.starts[256] = rows.size();
  return index;
}

const FirstByteIndex& index() {
  static const FirstByteIndex built = firstByteIndex();
  return built;
}

// The row named exactly `name` (not empty), or nullptr.
const NamedCharacterReference* rowNamed(std::string_view name) {
  const auto byte = static_cast<unsigned char>(name[0]);
  const std::span<const NamedCharacterReference> rows =
      namedCharacterReferences().subspan(index().starts[byte], index().starts[byte + 1] - index().starts[byte]);
  const auto row = std::lower_bound(rows.begin(), rows.end(), name,
                                    [](const NamedCharacterReference& entity, std::string_view n) { return entity.name < n; });
  return row != rows.end() && row->name == name ? &*row : nullptr;
}

}  // namespace

const NamedCharacterReference* longestNamedCharacterReferenceAt(std::string_view rest) {
  // Every name is letters and digits, most with a ";" after them; so the run
  // of letters and digits bounds the names that can match, and only the
  // whole run can take a ";".
  std::size_t run = 0;
  const std::size_t reach = std::min(rest.size(), kLongestName);
  while (run < reach && letterOrDigit(rest[run])) ++run;
  if (run == 0) return nullptr;
  if (run < rest.size() && rest[run] == ';' && run < kLongestName) {
    if (const NamedCharacterReference* row = rowNamed(rest.substr(0, run + 1))) return row;
  }
  for (std::size_t length = std::min(run, index().longestLegacy[static_cast<unsigned char>(rest[0])]); length > 0; --length) {
    if (const NamedCharacterReference* row = rowNamed(rest.substr(0, length))) return row;
  }
  return nullptr;
}

}  // namespace unmarkify::markup
