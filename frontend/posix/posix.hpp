// Pieces of the POSIX platform layer that its files share; internal to it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/platform.hpp"

namespace frontend::posix {

// What the command line asked for, after the options.
struct CommandLine {
  std::vector<std::string> names;
  Encoding encoding = Encoding::automatic;
  bool filter = false;  // "-" was the only name
};

// Reads the options of the program's command line. --help and --version
// print on standard output and end the process with status 0; an unknown
// option, a missing or bad value and "-" beside other names print one line on
// standard error and end it with status 2. Options come before the names, and
// every argument after "--" or after the first name is a name.
CommandLine parseCommandLine(int argc, char** argv, Program program);

// The program's name as its messages begin: "unmarkify" or "unmarkify-plain".
const char* programName(Program program);

// Says "PROGRAM: TEXT" as one line on standard error.
void sayError(const std::string& text);

// The program whose messages sayError writes; set once by startUp.
void setProgram(Program program);

// Reads into bytes[got..] until it is full or the input ends, going on after
// a signal or a short read, or stops after the first read that moves any
// bytes when `oneRead`; `got` counts what arrived. Returns 0, or the errno of
// the read that failed.
int readAll(int descriptor, std::string& bytes, std::size_t& got, bool oneRead = false);

// Writes every byte, going on after a signal or a partial write. Returns 0,
// or the errno of the write that failed.
int writeAll(int descriptor, const std::string& bytes);

// Standard input stripped to standard output; the filter's exit status: 0,
// or 1 when the input could not be read or the output not written in full.
std::int32_t runFilter(StripStep strip);

}  // namespace frontend::posix
