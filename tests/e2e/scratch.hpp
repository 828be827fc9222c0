// Scratch folders and small file helpers for the POSIX tests.
#pragma once

#include <string>
#include <vector>

namespace e2e {

// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes.
class Scratch {
 public:
  Scratch();
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void writeFile(const std::string& path, const std::string& bytes);

// The whole file; "<missing>" when it cannot be read.
std::string readFile(const std::string& path);

bool exists(const std::string& path);

// The names in a folder (hidden ones included, "." and ".." not), sorted.
std::vector<std::string> namesIn(const std::string& folder);

// The names in a folder in the order the system lists them.
std::vector<std::string> namesInListingOrder(const std::string& folder);

}  // namespace e2e
