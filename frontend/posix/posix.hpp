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
  unmarkify::References references = unmarkify::References::automatic;
  std::string pageEncoding;  // with --visible: the label --encoding gives; empty for auto
  Output output = Output::stripped;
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

// Says "PROGRAM: TEXT" as one line on standard error, shown safely when
// standard error is a terminal.
void sayError(const std::string& text);

// The text with every control byte (0x00 to 0x1F and 0x7F) shown as "?", as
// ls shows names on a terminal: a name then cannot break a line or move the
// cursor. Other bytes, those of UTF-8 characters included, stay.
std::string shownSafely(std::string text);

// Every "PROGRAM: NAME: REASON" line that reportFailure said, shown safely,
// for the report window, which has no standard error beside it.
const std::vector<std::string>& failuresSaid();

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

// From now on an interrupt, a termination or a hangup (unless the program was
// started to ignore it) first removes the temporary file that
// createTemporary made and forgetTemporary has not forgotten, then ends the
// program by that signal.
void removeTemporaryOnSignals();

// A new empty file in the folder of `name` (its directory part), under a
// hidden name of its own that goes into `path`, created exclusively with the
// mode 0666 less the umask; its descriptor, or -1 with errno set. Until
// forgetTemporary, the signals above remove it. A SIGKILL leaves it behind.
int createTemporary(const std::string& name, std::string& path);

// The temporary file has been renamed or removed: the signals leave it alone.
void forgetTemporary();

// Standard input stripped to standard output; the filter's exit status: 0,
// or 1 when the input could not be read or the output not written in full.
std::int32_t runFilter(StripStep strip);

}  // namespace frontend::posix
