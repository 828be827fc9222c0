/*
 * Drops bytes from a text in a single pass: removeSpans takes out delimited stretches,
 * collapseBlanks shortens runs of blanks in place.
 */
#include <cstdint>
#include <span>

#include "tests/oracle/oracle.hpp"
#include "tests/oracle/text_operations.hpp"

namespace oracle {

std::string removeSpans(const std::string& text, char opening, char closing) {
  const std::int32_t n = lengthOf(text);
  std::string output = spaces(n);
  const std::span<char> out = bytesOf(output);
  std::int32_t write = 0;
  bool inside = false;
  for (std::int32_t read = 0; read < n; ++read) {
    const char c = text[static_cast<std::size_t>(read)];
    if (inside) {
      if (c == closing) inside = false;
    } else if (c == opening) {
      // With equal delimiters nothing ever counts as inside: only the delimiter bytes themselves
      // go.
      inside = c != closing;  // compared with the closing byte first
    } else {
      out[static_cast<std::size_t>(write++)] = c;
    }
  }
  // Takes off the unused fill, and with it any spaces the kept text ended in.
  return trimTrailingSpaces(output);
}

void collapseBlanks(std::string& text) {
  const std::int32_t n = lengthOf(text);
  if (n == 0) return;
  const std::span<char> bytes = bytesOf(text);
  std::int32_t write = 0;
  std::int32_t dropped = 0;
  bool inRun = false;
  for (std::int32_t left = n; left > 0; --left) {
    const char c = bytes[static_cast<std::size_t>(write + dropped)];
    const bool blank = c == ' ' || c == '\r' || c == '\n';
    // The first blank of a run stays, whichever it is: "a\r\n b" becomes "a\rb".
    if (blank && inRun) {
      ++dropped;
    } else {
      bytes[static_cast<std::size_t>(write++)] = c;
    }
    inRun = blank;
  }
  text = trimTrailingSpaces(trimLeadingSpaces(midText(text, 1, n - dropped)));
}

}  // namespace oracle
