// What a label names, and each encoding's name.
#include <algorithm>
#include <array>
#include <string>

#include "encoding/labels.hpp"

namespace encoding {

namespace {

// In the enum's order.
constexpr std::array<std::string_view, 40> kNames{
    "utf-8",        "ibm866",       "iso-8859-2",   "iso-8859-3",   "iso-8859-4",   "iso-8859-5",
    "iso-8859-6",   "iso-8859-7",   "iso-8859-8",   "iso-8859-8-i", "iso-8859-10",  "iso-8859-13",
    "iso-8859-14",  "iso-8859-15",  "iso-8859-16",  "koi8-r",       "koi8-u",       "macintosh",
    "windows-874",  "windows-1250", "windows-1251", "windows-1252", "windows-1253", "windows-1254",
    "windows-1255", "windows-1256", "windows-1257", "windows-1258", "x-mac-cyrillic", "gbk",
    "gb18030",      "big5",         "euc-jp",       "iso-2022-jp",  "shift_jis",    "euc-kr",
    "replacement",  "utf-16be",     "utf-16le",     "x-user-defined",
};
// nameOf indexes the array by the enumerator's value, so a new encoding needs its name at the same
// place in both lists. This check compares only the array's size with the last enumerator, not the
// order of the names.
static_assert(kNames.size() == static_cast<std::size_t>(Encoding::xUserDefined) + 1);

bool asciiWhitespace(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

}  // namespace

std::optional<Encoding> encodingOf(std::string_view label) {
  while (!label.empty() && asciiWhitespace(label.front())) label.remove_prefix(1);
  while (!label.empty() && asciiWhitespace(label.back())) label.remove_suffix(1);
  // No label is longer than this; a longer text is none.
  if (label.empty() || label.size() > 32) return std::nullopt;
  // The trimming above only narrows the view; the text is copied once it is known to be at most 32
  // bytes, so a long text costs nothing.
  std::string lowered(label);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  // The binary search needs kLabels sorted by text in byte order, with its letters in lower case.
  // For a text that is no label it still yields the next greater row, or the end, so both are
  // ruled out below.
  const auto found = std::lower_bound(kLabels.begin(), kLabels.end(), lowered,
                                      [](const Label& row, const std::string& text) { return row.text < text; });
  if (found == kLabels.end() || found->text != lowered) return std::nullopt;
  return found->encoding;
}

std::string_view nameOf(Encoding encoding) { return kNames[static_cast<std::size_t>(encoding)]; }

}  // namespace encoding
