// Feeds files to a fuzz target without libFuzzer. Each argument is a file or a
// folder whose files are taken in name order; missing ones are skipped, so a
// corpus that is not there costs nothing. A file longer than the target's
// bound (fuzz::kMaxInput, or N after a first argument --max-input N) is fed as
// several cuts spread over it, so that a whole page is seen in pieces a
// fuzzer would also see.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz.hpp"

namespace {

constexpr std::size_t kCutsPerFile = 12;

std::vector<std::filesystem::path> filesUnder(const std::filesystem::path& path) {
  std::error_code error;
  std::vector<std::filesystem::path> files;
  if (std::filesystem::is_directory(path, error)) {
    for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
      if (entry.is_regular_file(error)) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
  } else if (std::filesystem::is_regular_file(path, error)) {
    files.push_back(path);
  }
  return files;
}

std::string contentOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void feed(const std::string& bytes, const std::string& origin) {
  fuzz::setOrigin(origin);
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t inputs = 0;
  std::size_t files = 0;
  std::size_t maxInput = fuzz::kMaxInput;
  int first = 1;
  if (argc > 2 && std::string(argv[1]) == "--max-input") {
    maxInput = std::stoul(argv[2]);
    first = 3;
  }
  for (int i = first; i < argc; ++i) {
    for (const std::filesystem::path& file : filesUnder(argv[i])) {
      const std::string content = contentOf(file);
      ++files;
      if (content.size() <= maxInput) {
        feed(content, file.string());
        ++inputs;
        continue;
      }
      const std::size_t spare = content.size() - maxInput;
      for (std::size_t cut = 0; cut < kCutsPerFile; ++cut) {
        const std::size_t start = spare * cut / (kCutsPerFile - 1);
        feed(content.substr(start, maxInput),
             file.string() + " from byte " + std::to_string(start));
        ++inputs;
      }
    }
  }
  std::printf("%zu inputs from %zu files\n", inputs, files);
  return 0;
}
