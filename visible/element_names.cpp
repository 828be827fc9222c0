#include "visible/element_names.hpp"

#include <algorithm>
#include <array>

namespace visible {

namespace {

constexpr std::array<std::string_view, kNameCount> kTexts{
#define UNMARKIFY_TEXT(identifier, text) text,
    UNMARKIFY_ELEMENT_NAMES(UNMARKIFY_TEXT)
#undef UNMARKIFY_TEXT
};

// Looked up by bisection: the rows are sorted.
static_assert(std::is_sorted(kTexts.begin(), kTexts.end()));

}  // namespace

Name nameOf(std::string_view text) {
  const auto found = std::lower_bound(kTexts.begin(), kTexts.end(), text);
  if (found == kTexts.end() || *found != text) return Name::other;
  return static_cast<Name>(found - kTexts.begin());
}

std::string_view textOf(Name name) { return name == Name::other ? std::string_view() : kTexts[static_cast<std::size_t>(name)]; }

}  // namespace visible
