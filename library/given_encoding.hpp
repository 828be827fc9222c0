// The encoding a caller names by label, for the readers of pages.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "encoding/encoding.hpp"

namespace unmarkify {

// Nothing for an empty label (the page's own encoding);
// std::invalid_argument, which names it, for a text that is no label.
inline std::optional<encoding::Encoding> givenEncoding(std::string_view label) {
  if (label.empty()) return std::nullopt;
  const std::optional<encoding::Encoding> found = encoding::encodingForLabel(label);
  if (!found) throw std::invalid_argument("unknown encoding '" + std::string(label) + "'");
  return found;
}

}  // namespace unmarkify
