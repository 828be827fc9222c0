/*
 * Gives the tests a throwaway folder and small helpers to write, read and list files. An
 * unreadable file comes back as the text "<missing>" and a folder that cannot be opened as an
 * empty list, so a failed lookup shows up in the test's own comparison.
 */
#include "scratch.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace e2e {

Scratch::Scratch() {
  std::string pattern = std::filesystem::temp_directory_path().string() + "/unmarkify-XXXXXX";
  // mkdtemp replaces the six X's in place, so pattern must be writable and afterwards holds the
  // real name.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

Scratch::~Scratch() {
  // Passing an error code keeps remove_all from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool exists(const std::string& path) {
  // lstat does not follow links, so a dangling symbolic link counts as existing.
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

std::vector<std::string> namesInListingOrder(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* listing = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(listing)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(listing);
  }
  return names;
}

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names = namesInListingOrder(folder);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace e2e
