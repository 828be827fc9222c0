// What a failure tells the user on POSIX: one line on standard error that
// names the program, and an exit status of 1.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/posix/posix.hpp"

namespace frontend {
namespace {
Program running = Program::unmarkify;
std::vector<std::string> failures;

// "PROGRAM: TEXT", as every message begins.
std::string line(const std::string& text) {
  return std::string(posix::programName(running)) + ": " + text;
}
}  // namespace

namespace posix {

const char* programName(Program program) {
  return program == Program::unmarkify ? "unmarkify" : "unmarkify-plain";
}

void setProgram(Program program) { running = program; }

// Standard error may be closed or full: then nothing more can be said. Into
// a pipe or a file the bytes go as they are, for a program to read.
void sayError(const std::string& text) {
  const std::string said = line(text);
  writeAll(STDERR_FILENO, (::isatty(STDERR_FILENO) == 1 ? shownSafely(said) : said) + "\n");
}

std::string shownSafely(std::string text) {
  for (char& byte : text) {
    if (static_cast<unsigned char>(byte) < 0x20 || byte == 0x7F) byte = '?';
  }
  return text;
}

const std::vector<std::string>& failuresSaid() { return failures; }

}  // namespace posix

void reportFailure(const std::string& name, const std::string& reason) {
  posix::sayError(name + ": " + reason);
  failures.push_back(posix::shownSafely(line(name + ": " + reason)));
}

std::string outOfMemoryReason() { return std::strerror(ENOMEM); }

std::int32_t exitCode(bool failed) { return failed ? 1 : 0; }

}  // namespace frontend
