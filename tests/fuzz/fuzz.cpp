/*
 * Reports a failed fuzz check on stderr and then aborts the process, which is how a failure ends
 * the run. An origin set beforehand is kept in a static string and printed with the report when it
 * is not empty.
 */
#include "fuzz.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "tests/oracle/support.hpp"

namespace fuzz {
namespace {

std::string& origin() {
  static std::string name;
  return name;
}

// Long texts are shown by their head: the input itself is what reproduces.
std::string shown(const std::string& text) {
  constexpr std::size_t kShown = 600;
  std::string head = oracle::escaped(text.substr(0, kShown));
  if (text.size() > kShown) head += "... (" + std::to_string(text.size()) + " bytes)";
  return head;
}

}  // namespace

std::string bytesOf(const std::uint8_t* data, std::size_t size) {
  // Size zero is answered apart, so data is not touched and may then be null.
  return size == 0 ? std::string() : std::string(reinterpret_cast<const char*>(data), std::min(size, kMaxInput));
}

void setOrigin(const std::string& name) { origin() = name; }

void fail(const char* check, const std::string& input, const std::string& expected,
          const std::string& actual) {
  std::fprintf(stderr, "\nFAILED: %s\n", check);
  if (!origin().empty()) std::fprintf(stderr, "from:     %s\n", origin().c_str());
  std::fprintf(stderr, "input:    [%s]\n", shown(input).c_str());
  // A plain expect passes neither result, so both are empty and this part is left out.
  if (expected != actual) {
    std::fprintf(stderr, "expected: [%s]\nactual:   [%s]\n", shown(expected).c_str(), shown(actual).c_str());
  }
  std::fflush(stderr);
  std::abort();
}

}  // namespace fuzz
