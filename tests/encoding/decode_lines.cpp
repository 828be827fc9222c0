// The decoders on many short inputs at once, for a judge to compare: each
// line of standard input is an encoding's label, a tab and the bytes in
// hex; each line of standard output the UTF-8 they decode to, in hex.
#include <iostream>
#include <string>

#include "encoding/encoding.hpp"

int main() {
  const auto hex = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
  std::string line;
  while (std::getline(std::cin, line)) {
    const std::size_t tab = line.find('\t');
    const std::optional<unmarkify::encoding::Encoding> found = unmarkify::encoding::encodingForLabel(line.substr(0, tab));
    if (tab == std::string::npos || !found) {
      std::cerr << "decode_lines: bad line: " << line << "\n";
      return 2;
    }
    std::string bytes;
    for (std::size_t i = tab + 1; i + 1 < line.size(); i += 2) {
      bytes.push_back(static_cast<char>(hex(line[i]) * 16 + hex(line[i + 1])));
    }
    const std::string text = unmarkify::encoding::decode(bytes, *found);
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const char c : text) {
      out.push_back(kDigits[static_cast<unsigned char>(c) >> 4]);
      out.push_back(kDigits[static_cast<unsigned char>(c) & 15]);
    }
    std::cout << out << "\n";
  }
  return 0;
}
