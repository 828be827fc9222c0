// filter_cxx markup|tags: standard input stripped to standard output through
// the C++ interface.
#include <unmarkify/unmarkify.hpp>

#include <cstring>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::string page{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
  const std::string text = std::strcmp(argv[1], "tags") == 0 ? unmarkify::stripTags(std::move(page))
                                                             : unmarkify::stripMarkup(std::move(page));
  std::cout << text;
  return std::cout.flush() ? 0 : 1;
}
