#include <cstddef>
#include <cstring>
#include <new>
#include <string>

#include "markup/markup.hpp"
#include "markup/steps.hpp"

namespace markup {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\r' || c == '\n'; }

}  // namespace

void dropSpans(std::string& text, char opening, char closing) {
  char* const data = text.data();
  const std::size_t size = text.size();
  std::size_t write = 0;
  std::size_t at = 0;
  while (at < size) {
    const void* open = std::memchr(data + at, opening, size - at);
    const std::size_t openAt = open == nullptr ? size : static_cast<std::size_t>(static_cast<const char*>(open) - data);
    if (write != at) std::memmove(data + write, data + at, openAt - at);
    write += openAt - at;
    if (open == nullptr) break;
    if (opening == closing) {  // the opening byte closes its own span
      at = openAt + 1;
      continue;
    }
    const void* close = std::memchr(data + openAt + 1, closing, size - openAt - 1);
    if (close == nullptr) break;  // an unclosed span runs to the end
    at = static_cast<std::size_t>(static_cast<const char*>(close) - data) + 1;
  }
  // The copied bytes lose their trailing spaces, and only those.
  while (write > 0 && data[write - 1] == ' ') --write;
  text.resize(write);
}

std::string removeSpans(const std::string& text, char opening, char closing) {
  try {
    std::string output = text;
    dropSpans(output, opening, closing);
    return output;
  } catch (const std::bad_alloc&) {
    return {};  // no storage for the output: the empty text, as for any text operation
  }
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
