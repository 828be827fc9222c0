// What a failure tells the user on POSIX: one line on standard error that
// names the program, and an exit status of 1.
#include <unistd.h>

#include "frontend/posix/posix.hpp"

namespace frontend {
namespace {
Program running = Program::unmarkify;
}  // namespace

namespace posix {

const char* programName(Program program) {
  return program == Program::unmarkify ? "unmarkify" : "unmarkify-plain";
}

void setProgram(Program program) { running = program; }

// Standard error may be closed or full: then nothing more can be said.
void sayError(const std::string& text) {
  writeAll(STDERR_FILENO, std::string(programName(running)) + ": " + text + "\n");
}

}  // namespace posix

void reportFailure(const std::string& name, const std::string& reason) {
  posix::sayError(name + ": " + reason);
}

std::int32_t exitCode(bool failed) { return failed ? 1 : 0; }

}  // namespace frontend
