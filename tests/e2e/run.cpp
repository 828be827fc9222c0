/*
 * Starts a program in a forked child, redirects its standard streams before execv, and gathers
 * what it printed once it has ended. The child writes to files rather than to pipes the parent
 * must drain, so a large output cannot block it while the parent is still feeding its input. The
 * parent writes the input, closes that pipe to mark the end, polls in waitFor, and reads the files
 * back before the scratch folder goes.
 */
#include "run.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "scratch.hpp"

namespace e2e {
namespace {

constexpr auto kTimeLimit = std::chrono::seconds(30);

// Gives up root for the user nobody, so that file permissions bind.
void becomeNobody() {
  if (!runningAsRoot()) return;
  // Groups and group id go first: once setuid has given up root, the process may no longer change
  // them.
  if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(126);
}

int openOrDie(const std::string& path, int flags) {
  const int descriptor = ::open(path.c_str(), flags, 0600);
  // Uses _exit because this runs in the forked child, which must neither return into the tests nor
  // run the parent's exit handlers.
  if (descriptor < 0) _exit(125);
  return descriptor;
}

}  // namespace

int waitFor(int child, int* signal) {
  const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      // The signal is left untouched here, so a timeout shows in run's result as status -1 with
      // signal 0.
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (signal != nullptr && WIFSIGNALED(status)) *signal = WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool runningAsRoot() { return ::geteuid() == 0; }

Result run(const std::string& program, const std::vector<std::string>& arguments,
           const std::string& folder, const Options& options) {
  // A program that ends without reading all of its input must not end the test.
  std::signal(SIGPIPE, SIG_IGN);
  Scratch capture;
  const std::string outPath = options.outputPath.empty() ? capture / "out" : options.outputPath;
  const std::string errPath = capture / "err";
  int input[2];
  int output[2];
  // Close-on-exec, so that the program holds no write end of its own input.
  if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(folder.c_str()) != 0) _exit(127);
    if (options.input) {
      ::dup2(input[0], 0);
    } else {
      ::dup2(openOrDie(options.inputPath.empty() ? "/dev/null" : options.inputPath, O_RDONLY), 0);
    }
    if (options.outputToClosedPipe) {
      ::dup2(output[1], 1);
    } else if (options.outputClosed) {
      ::close(1);
    } else {
      ::dup2(openOrDie(outPath, O_WRONLY | O_CREAT | O_TRUNC), 1);
    }
    ::dup2(openOrDie(errPath, O_WRONLY | O_CREAT | O_TRUNC), 2);
    // Comes after the files are opened: mkdtemp makes the capture folder for its owner alone, so
    // nobody could not create files in it.
    if (options.unprivileged) becomeNobody();
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    _exit(127);
  }
  ::close(input[0]);
  ::close(output[0]);  // nobody reads the output pipe
  ::close(output[1]);
  if (options.input) {
    std::size_t done = 0;
    while (done < options.input->size()) {
      const ssize_t written =
          ::write(input[1], options.input->data() + done, options.input->size() - done);
      if (written <= 0) break;  // the program stopped reading
      done += static_cast<std::size_t>(written);
    }
  }
  ::close(input[1]);
  Result result;
  result.status = waitFor(child, &result.signal);
  // With standard output closed or sent to the unread pipe, the capture file was not created, and
  // out becomes "<missing>".
  result.out = options.outputPath.empty() ? readFile(outPath) : "";
  result.err = readFile(errPath);
  return result;
}

}  // namespace e2e
