// Runs one of the programs as a process in a folder and gives back what it
// printed and how it ended.
#pragma once

#include <string>
#include <vector>

namespace e2e {

struct Options {
  const std::string* input = nullptr;  // standard input through a pipe
  std::string inputPath;               // else standard input from this file; else /dev/null
  std::string outputPath;              // standard output to this file instead of captured
  bool unprivileged = false;           // run as nobody when the tests run as root
  bool outputToClosedPipe = false;     // standard output a pipe that nobody reads
  bool outputClosed = false;           // no standard output at all
};

struct Result {
  std::string out;
  std::string err;
  int status = -1;  // the exit code; -1 when the program did not exit by itself
  int signal = 0;   // the signal that ended it, if one did
  bool started = true;
};

// The arguments after the program's name are `arguments`, unchanged. A run
// that takes more than 30 seconds is killed.
Result run(const std::string& program, const std::vector<std::string>& arguments,
           const std::string& folder, const Options& options = {});

// Waits for the child, killing it when it takes more than 30 seconds (a
// blocked read); its exit code, or -1 with `signal` set when a signal ended it.
int waitFor(int child, int* signal = nullptr);

bool runningAsRoot();

}  // namespace e2e
