// Names written the way a Windows command line and the prompt's field hold
// them: each in double quotes, separated by one space.
#pragma once

#include <string>
#include <vector>

namespace frontend {

// The names of the line, in order. A name in double quotes followed by one
// space and another quoted name is a name of its own; every other double
// quote is dropped, so a single name may hold spaces with or without quotes.
// After each name the rest of the line loses its leading and then its
// trailing spaces; the first name keeps its own. An empty name ends the list:
// the names after it are not taken.
std::vector<std::string> quotedNames(std::string line);

}  // namespace frontend
