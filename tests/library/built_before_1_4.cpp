// A program built against the header of version 1.3, where the way
// references are written was the enum Encoding: the lines below are that
// header's, so the program calls the symbols of that name, and shows that
// the shared object still answers them. Prints what each gives.
#include <cstdio>
#include <string>

namespace unmarkify {
enum class Encoding { automatic, utf8, windows1252 };
std::string stripMarkup(std::string html, Encoding encoding);
std::string visibleText(std::string html, Encoding encoding);
}  // namespace unmarkify

int main() {
  const std::string stripped = unmarkify::stripMarkup("<p>caf&eacute;</p>", unmarkify::Encoding::windows1252);
  const std::string shown = unmarkify::visibleText("<p>caf\xE9</p>", unmarkify::Encoding::utf8);
  std::printf("%s|%s", stripped.c_str(), shown.c_str());
}
