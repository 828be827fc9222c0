// Start-up and the facts of the POSIX platform.
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "frontend/platform.hpp"
#include "frontend/posix/posix.hpp"
#include "text/numbers.hpp"

namespace frontend {
namespace {
std::vector<std::string> arguments;
unmarkify::References writtenReferences = unmarkify::References::automatic;
std::string pageEncodingLabel;
Output output = Output::stripped;
}  // namespace

void startUp(int argc, char** argv, Program program, StripStep strip) {
  unmarkify::text::initFloatingPoint();
  // A reader that goes away (a closed pipe on standard output, a FIFO given as
  // an output name) and a write past the file size limit must make the write
  // fail, not end the process: the batch goes on to its report and status.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
#ifdef M_MMAP_THRESHOLD
  // A run strips page after page. Once a large page's buffers are freed,
  // glibc raises the size from which it maps memory of its own, and the next
  // pages' large buffers come from the heap, where what is freed stays; a
  // fixed threshold gives each page's large buffers back when it is done
  // (the 1,497 WCXB pages with --main: a peak of 19.5 MB without, 14.6 MB
  // with, under three times the largest page).
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
  posix::removeTemporaryOnSignals();
  posix::setProgram(program);
  posix::CommandLine line = posix::parseCommandLine(argc, argv, program);
  writtenReferences = line.references;
  pageEncodingLabel = line.pageEncoding;
  output = line.output;
  if (line.filter) std::exit(posix::runFilter(strip));
  arguments = std::move(line.names);
}

// The shell has already split the command line: each argument is one name,
// byte for byte. File names are case-sensitive here, so nothing is changed.
std::optional<std::vector<std::string>> givenNames() {
  if (arguments.empty()) return std::nullopt;
  return arguments;
}

char directorySeparator() { return '/'; }

// Pages and terminals here are mostly UTF-8; a page that is not keeps to the
// one encoding it has.
unmarkify::References references() { return writtenReferences; }

std::string pageEncoding() { return pageEncodingLabel; }

Output textOutput() { return output; }

}  // namespace frontend
