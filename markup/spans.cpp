#include <cstddef>
#include <string>

#include "markup/markup.hpp"
#include "plain/plain.hpp"

namespace markup {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\r' || c == '\n'; }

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
    if (!(blank && inRun)) bytes[write++] = c;  // a run keeps its first byte
    inRun = blank;
  }
  // The surviving byte of a trailing run is trimmed when it is a space.
  if (write > 0 && bytes[write - 1] == ' ') --write;
  text.resize(write);
}

}  // namespace markup
