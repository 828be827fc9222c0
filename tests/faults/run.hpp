// Runs one of the programs as a process on a batch of names and gives back
// what a fault test looks at: the report, whether it ended by itself, and its
// peak resident size.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/scratch.hpp"

namespace faults {

using Strings = std::vector<std::string>;

struct Program {
  const char* name;
  std::string path;
  std::string (*strip)(std::string content);  // what the program writes for a content
};

// unmarkify and unmarkify-plain.
const std::vector<Program>& programs();

// How a test names its program.
inline void PrintTo(const Program& program, std::ostream* out) { *out << program.name; }

// A test run once per program, each time in a scratch folder of its own.
class ProgramTest : public ::testing::TestWithParam<Program> {
 protected:
  std::string at(const std::string& name) const { return folder_ / name; }
  const std::string& folder() const { return folder_.path(); }
  // The stripped text that the program writes for a content.
  std::string stripped(const std::string& content) const { return GetParam().strip(content); }

  e2e::Scratch folder_;
};

struct Outcome {
  std::string report;     // standard output, line ends as written
  std::string errors;     // standard error
  bool finished = false;  // exited by itself before the time limit
  int exitCode = -1;
  long peakKilobytes = 0;  // peak resident size of the program alone
  int signal = 0;          // the signal that ended it, if one did
};

struct Options {
  // As the user nobody when the tests run as root, so that permissions bind
  // (the folder is then opened to everyone).
  bool unprivileged = false;
  // A program still running after this long is killed.
  std::chrono::seconds timeLimit = std::chrono::seconds(120);
  // When not 0, the most address space the program may take, in bytes.
  std::size_t addressSpace = 0;
  // When not 0, the largest file the program may write, in bytes.
  std::size_t fileSize = 0;
  // When not 0, sent to the program as soon as a temporary output file
  // appears in the folder, that is while an output is being written.
  int signalWhileWriting = 0;
};

// Whether the name is one of the programs' temporary output files.
bool isTemporary(const std::string& name);

// Runs the program in the folder with the names as arguments and standard
// input at its end.
Outcome run(const Program& program, const Strings& names, const std::string& folder,
            const Options& options = {});

// The report a batch should give: the count line and one line per output name.
std::string reportOf(int count, const Strings& outputNames);

// What the program says on standard error for the failed names, in order:
// "PROGRAM: NAME: REASON" for each pair of name and reason.
std::string errorsOf(const Program& program,
                     const std::vector<std::pair<std::string, std::string>>& failures);

// What a folder holds, name by name: the kind of each entry and, for plain
// files, their bytes and modification time; for symbolic links, the target.
// Taken before and after a run, it shows that nothing was touched.
struct Entry {
  mode_t kind = 0;
  std::string bytes;
  long long modified = 0;
  mode_t permissions = 0;
  bool operator==(const Entry&) const = default;
};
std::map<std::string, Entry> snapshot(const std::string& folder);

inline void PrintTo(const Entry& entry, std::ostream* out) {
  *out << "{kind " << std::oct << entry.kind << ", mode " << entry.permissions << std::dec
       << ", modified " << entry.modified << ", " << entry.bytes.size() << " bytes}";
}

bool runningAsRoot();

// Whether the programs are built with AddressSanitizer, like these tests:
// its allocator keeps freed memory for a while and maps a large shadow.
constexpr bool sanitized() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

}  // namespace faults
