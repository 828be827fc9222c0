// Start-up: the floating-point environment, the module instance and the
// command tail, all taken once before the batch runs.
#include "frontend/platform.hpp"
#include "frontend/quoted_names.hpp"
#include "frontend/strings.hpp"
#include "frontend/win32/win32.hpp"
#include "text/numbers.hpp"

namespace frontend {

namespace {
std::string tail;
HINSTANCE instance = nullptr;
}  // namespace

namespace win32 {

std::string commandTailOf(const std::string& commandLine) {
  std::size_t start = 0;
  if (!commandLine.empty() && commandLine.front() == '"') {
    const std::size_t closingQuote = commandLine.find('"', 1);
    start = closingQuote == std::string::npos ? commandLine.size() : closingQuote + 1;
  } else {
    while (start < commandLine.size() && static_cast<unsigned char>(commandLine[start]) > 32) ++start;
  }
  // Only spaces separate the name from the tail: a TAB after it is kept.
  while (start < commandLine.size() && commandLine[start] == ' ') ++start;
  return commandLine.substr(start);
}

HINSTANCE moduleInstance() { return instance; }

}  // namespace win32

// The command line is the system's own, read whole: there are no options and
// no filter, so neither the arguments nor the program's step are needed here.
void startUp(int /*argc*/, char** /*argv*/, Program /*program*/, StripStep /*strip*/) {
  unmarkify::text::initFloatingPoint();
  instance = GetModuleHandleA(nullptr);
  const char* commandLine = GetCommandLineA();
  tail = win32::commandTailOf(commandLine != nullptr ? commandLine : "");
}

// Names from the command line are upper-cased; typed ones keep their case.
std::optional<std::vector<std::string>> givenNames() {
  if (tail.empty()) return std::nullopt;
  return quotedNames(toUpper(tail));
}

char directorySeparator() { return '\\'; }

// The code page the programs were made for.
unmarkify::References references() { return unmarkify::References::windows1252; }

std::string pageEncoding() { return std::string(); }

Output textOutput() { return Output::stripped; }

std::string outOfMemoryReason() {
  return win32::systemReason(ERROR_NOT_ENOUGH_MEMORY);
}

// Nothing is shown beyond the report box, and the exit code stays 0.
void reportFailure(const std::string& /*name*/, const std::string& /*reason*/) {}

std::int32_t exitCode(bool /*failed*/) { return 0; }

}  // namespace frontend
