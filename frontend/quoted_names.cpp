#include "frontend/quoted_names.hpp"

#include <cstdint>
#include <utility>

#include "frontend/strings.hpp"

namespace frontend {
namespace {

// The name list after quote handling: names separated by NUL bytes.
std::string nameListOf(std::string names) {
  replaceAll(charsOf({34, 32, 34}), charsOf({0}), names);
  replaceAll(charsOf({34}), "", names);
  return names;
}

// Takes the next entry off the names still to do, list[next..last] (1-based):
// the bytes before the next NUL, or all that is left. After a NUL the rest
// loses its leading and then its trailing spaces. Moving next and last gives
// the entries of cutting and trimming the list after every name, without
// copying the rest of a long list each time.
std::string takeEntry(const std::string& list, std::int32_t& next, std::int32_t& last) {
  const std::int32_t nul = findText(next, list, charsOf({0}));
  if (nul == 0) {
    std::string entry = midText(list, next, last - next + 1);
    next = last + 1;
    return entry;
  }
  std::string entry = midText(list, next, nul - next);
  next = nul + 1;
  while (next <= last && list[next - 1] == ' ') ++next;
  while (last >= next && list[last - 1] == ' ') --last;
  return entry;
}

}  // namespace

std::vector<std::string> quotedNames(std::string line) {
  const std::string list = nameListOf(std::move(line));
  std::vector<std::string> names;
  std::int32_t next = 1;
  std::int32_t last = lengthOf(list);
  while (next <= last) {
    std::string entry = takeEntry(list, next, last);
    if (entry.empty()) break;
    names.push_back(std::move(entry));
  }
  return names;
}

}  // namespace frontend
