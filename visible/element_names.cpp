#include "visible/element_names.hpp"

#include <algorithm>
#include <array>

namespace unmarkify::visible {

namespace {

constexpr std::array<std::string_view, kNameCount> kTexts{
#define UNMARKIFY_TEXT(identifier, text) text,
    UNMARKIFY_ELEMENT_NAMES(UNMARKIFY_TEXT)
#undef UNMARKIFY_TEXT
};

// Sorted, so that a list of names in the order of their text is in the
// order of their numbers too.
static_assert(std::is_sorted(kTexts.begin(), kTexts.end()));

// An open-addressed hash table of the names (FNV-1a, probed linearly),
// built by the compiler: a look-up hashes the name and compares it with
// about one row.
constexpr std::size_t kSlots = 512;
static_assert(kSlots >= 3 * kNameCount);

constexpr std::uint32_t hashOf(std::string_view text) {
  std::uint32_t hash = 2166136261u;
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash;
}

// Each slot holds a name's number plus one; 0 for an empty slot.
constexpr std::array<std::uint16_t, kSlots> kTable = [] {
  std::array<std::uint16_t, kSlots> table{};
  for (std::size_t i = 0; i < kNameCount; ++i) {
    std::size_t slot = hashOf(kTexts[i]) % kSlots;
    while (table[slot] != 0) slot = (slot + 1) % kSlots;
    table[slot] = static_cast<std::uint16_t>(i + 1);
  }
  return table;
}();

}  // namespace

Name nameForText(std::string_view text) {
  for (std::size_t slot = hashOf(text) % kSlots; kTable[slot] != 0; slot = (slot + 1) % kSlots) {
    const std::size_t i = kTable[slot] - 1u;
    if (kTexts[i] == text) return static_cast<Name>(i);
  }
  return Name::other;
}

std::string_view textOf(Name name) { return name == Name::other ? std::string_view() : kTexts[static_cast<std::size_t>(name)]; }

}  // namespace unmarkify::visible
