// unmarkify::visibleText: the visible text engine on a page of at most 2 GiB.
#include <optional>
#include <utility>

#include "encoding/encoding.hpp"
#include "library/given_encoding.hpp"
#include "library/length.hpp"
#include "unmarkify/unmarkify.hpp"
#include "visible/visible.hpp"

namespace unmarkify {

// Each visibleText overload checks the length, turns the caller's choice into an optional encoding
// and moves the page into the engine.
std::string visibleText(std::string html, References encoding) {
  checkLength(html);
  std::optional<encoding::Encoding> given;
  // `automatic` matches neither test, so given stays empty and the page's own encoding is used.
  if (encoding == References::utf8) given = encoding::Encoding::utf8;
  if (encoding == References::windows1252) given = encoding::Encoding::windows1252;
  return visible::visibleText(std::move(html), given);
}

std::optional<std::string_view> encodingForLabel(std::string_view label) noexcept {
  const std::optional<encoding::Encoding> found = encoding::encodingForLabel(label);
  if (!found) return std::nullopt;
  return encoding::nameOf(*found);
}

std::string visibleText(std::string html, std::string_view encoding) {
  // Comes before the label lookup: an overlong page with an unknown label throws
  // std::length_error, not std::invalid_argument.
  checkLength(html);
  return visible::visibleText(std::move(html), givenEncoding(encoding));
}

}  // namespace unmarkify
