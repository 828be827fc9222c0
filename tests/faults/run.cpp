/*
 * Runs one of the programs under test on a batch of names in a child process and gathers how it
 * ended, what it printed and how much memory it took. The child gets its folder, streams, limits
 * and user between fork and exec, so none of these settings touch the test process. The parent
 * polls it, sends a signal or enforces the time limit, then reads the captured streams back. The
 * other functions build the exact report and error texts to expect, and record a folder's state so
 * that two records can be compared.
 */
#include "run.hpp"

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <thread>

#include "markup/markup.hpp"
#include "plain/plain.hpp"
#include "tests/e2e/scratch.hpp"

namespace faults {
namespace {

std::string fullStrip(std::string content) { return unmarkify::markup::stripMarkup(content); }

std::string plainStrip(std::string content) {
  unmarkify::plain::removeSpansInPlace(content, '<', '>');
  return content;
}

// Gives up root for the user nobody; the program does not run otherwise.
void becomeNobody() {
  if (::geteuid() != 0) return;
  // The user goes last: once setuid has given up root, the groups could no longer be changed.
  if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(126);
}

}  // namespace

const std::vector<Program>& programs() {
  static const std::vector<Program> both = {
      {"unmarkify", UNMARKIFY_PROGRAM, fullStrip},
      {"unmarkify-plain", UNMARKIFY_PLAIN_PROGRAM, plainStrip},
  };
  return both;
}

bool runningAsRoot() { return ::geteuid() == 0; }

Outcome run(const Program& program, const Strings& names, const std::string& folder,
            const Options& options) {
  e2e::Scratch capture;
  const std::string reportPath = capture / "report";
  const std::string errorsPath = capture / "errors";
  // Lets the user nobody create its outputs in a folder that root made.
  if (options.unprivileged && runningAsRoot()) ::chmod(folder.c_str(), 0777);
  // These pointers borrow from program and names, which outlive the exec; execv wants the null at
  // the end.
  std::vector<char*> argv{const_cast<char*>(program.path.c_str())};
  for (const std::string& name : names) argv.push_back(const_cast<char*>(name.c_str()));
  argv.push_back(nullptr);

  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(folder.c_str()) != 0) _exit(127);
    ::dup2(::open("/dev/null", O_RDONLY), 0);
    ::dup2(::open(reportPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
    ::dup2(::open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
    if (options.addressSpace != 0) {
      const rlimit limit{options.addressSpace, options.addressSpace};
      if (::setrlimit(RLIMIT_AS, &limit) != 0) _exit(125);
    }
    if (options.fileSize != 0) {
      const rlimit limit{options.fileSize, options.fileSize};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
    }
    // Comes after the capture files are opened, since they are made with mode 0600 under the
    // original user; the open descriptors stay usable.
    if (options.unprivileged) becomeNobody();
    ::execv(argv[0], argv.data());
    _exit(127);
  }
  Outcome outcome;
  if (child < 0) return outcome;
  const auto deadline = std::chrono::steady_clock::now() + options.timeLimit;
  int status = 0;
  rusage usage{};
  // With no signal asked for, it counts as sent, and the loop goes straight to the deadline check.
  bool signalled = options.signalWhileWriting == 0;
  while (::wait4(child, &status, WNOHANG, &usage) == 0) {
    if (!signalled) {
      const Strings names = e2e::namesIn(folder);
      if (std::any_of(names.begin(), names.end(), isTemporary)) {
        ::kill(child, options.signalWhileWriting);
        signalled = true;
      }
      continue;  // looking again at once: the write may not take long
    }
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::wait4(child, &status, 0, &usage);
      outcome.report = e2e::readFile(reportPath);
      return outcome;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // A nonzero exit status still counts as finished; death by a signal does not, and gives exit
  // code -1.
  outcome.finished = WIFEXITED(status);
  outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.peakKilobytes = usage.ru_maxrss;
  outcome.report = e2e::readFile(reportPath);
  outcome.errors = e2e::readFile(errorsPath);
  return outcome;
}

bool isTemporary(const std::string& name) { return name.rfind(".unmarkify-", 0) == 0; }

std::string reportOf(int count, const Strings& outputNames) {
  std::string report = std::to_string(count) + " files with tags stripped\n";
  for (const std::string& name : outputNames) report += " " + name + "\n";
  return report;
}

// Failures must be given in the order the program meets them, as the texts are compared whole.
std::string errorsOf(const Program& program,
                     const std::vector<std::pair<std::string, std::string>>& failures) {
  std::string errors;
  for (const auto& [name, reason] : failures) {
    errors += std::string(program.name) + ": " + name + ": " + reason + "\n";
  }
  return errors;
}

std::map<std::string, Entry> snapshot(const std::string& folder) {
  std::map<std::string, Entry> entries;
  for (const std::string& name : e2e::namesIn(folder)) {
    const std::string path = folder + "/" + name;
    struct stat status {};
    // lstat records a link itself, not its target; a name that has vanished since the listing is
    // left out.
    if (::lstat(path.c_str(), &status) != 0) continue;
    Entry entry;
    entry.kind = status.st_mode & S_IFMT;
    entry.permissions = status.st_mode & 07777;
    entry.modified = static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec;
    // From 1 MiB up only the size is kept, so a change of content at equal size shows only through
    // the modification time.
    if (S_ISREG(status.st_mode) && status.st_size < (1 << 20)) {
      entry.bytes = e2e::readFile(path);
    } else if (S_ISLNK(status.st_mode)) {
      char target[PATH_MAX];
      // readlink adds no terminating NUL, so the length bounds the copy.
      const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
      if (length > 0) entry.bytes.assign(target, static_cast<std::size_t>(length));
    } else if (S_ISREG(status.st_mode)) {
      entry.bytes = "size " + std::to_string(status.st_size);
    }
    entries[name] = entry;
  }
  return entries;
}

}  // namespace faults
