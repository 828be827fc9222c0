// What a label names, and each encoding's name.
#include <algorithm>
#include <string>

#include "encoding/labels.hpp"

namespace unmarkify::encoding {

namespace {

bool asciiWhitespace(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

}  // namespace

std::optional<Encoding> encodingForLabel(std::string_view label) {
  while (!label.empty() && asciiWhitespace(label.front())) label.remove_prefix(1);
  while (!label.empty() && asciiWhitespace(label.back())) label.remove_suffix(1);
  // No label is longer than this; a longer text is none.
  if (label.empty() || label.size() > 32) return std::nullopt;
  std::string lowered(label);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  const auto found = std::lower_bound(kLabels.begin(), kLabels.end(), lowered,
                                      [](const Label& row, const std::string& text) { return row.text < text; });
  if (found == kLabels.end() || found->text != lowered) return std::nullopt;
  return found->encoding;
}

std::string_view nameOf(Encoding encoding) { return kEncodingNames[static_cast<std::size_t>(encoding)]; }

}  // namespace unmarkify::encoding
