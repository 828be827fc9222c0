// The blocks the main content's rules keep of each page named, with their
// features, for scripts/train_block_model.py: a line "PAGE\tFEATURES...\tTEXT"
// a block, the text's tabs and line ends as spaces.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "content/block_model.hpp"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::ifstream file(argv[i], std::ios::binary);
    std::stringstream page;
    page << file.rdbuf();
    for (const unmarkify::content::BlockRow& row : unmarkify::content::keptBlocks(page.str())) {
      std::cout << argv[i];
      for (const float feature : row.features) std::cout << '\t' << feature;
      std::string text = row.text;
      for (char& c : text) {
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
      }
      std::cout << '\t' << text << '\n';
    }
  }
}
