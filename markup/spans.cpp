#include <cstddef>
#include <cstdint>
#include <string>

#include "markup/markup.hpp"
#include "plain/plain.hpp"

namespace unmarkify::markup {

namespace {

// Whether a byte is a space, CR or LF, with no branch: blanks and other bytes
// alternate too often for a branch to be guessed.
bool isBlank(char c) {
  constexpr std::uint64_t kBlanks = (std::uint64_t{1} << ' ') | (std::uint64_t{1} << '\r') | (std::uint64_t{1} << '\n');
  const auto byte = static_cast<unsigned char>(c);
  return ((kBlanks >> (byte & 63)) & (byte < 64 ? 1 : 0)) != 0;
}

}  // namespace

std::string removeSpans(const std::string& text, char opening, char closing) {
  std::string output = text;
  plain::removeSpansInPlace(output, opening, closing);
  // The copied bytes lose their trailing spaces, and only those.
  const std::size_t kept = output.find_last_not_of(' ');
  output.resize(kept == std::string::npos ? 0 : kept + 1);
  return output;
}

void collapseBlanks(std::string& text) {
  if (text.empty()) return;
  char* const bytes = text.data();
  const std::size_t size = text.size();
  std::size_t read = 0;
  // A leading run that starts with a space shrinks to that space, which the
  // trim then removes: the whole run goes.
  if (bytes[0] == ' ') {
    while (read < size && isBlank(bytes[read])) ++read;
  }
  std::size_t write = 0;
  bool inRun = false;
  for (; read < size; ++read) {
    const char c = bytes[read];
    const bool blank = isBlank(c);
    bytes[write] = c;
    write += blank && inRun ? 0 : 1;  // a run keeps its first byte
    inRun = blank;
  }
  // The surviving byte of a trailing run is trimmed when it is a space.
  if (write > 0 && bytes[write - 1] == ' ') --write;
  text.resize(write);
}

}  // namespace unmarkify::markup
