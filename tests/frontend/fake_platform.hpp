// A scripted stand-in for the platform layer, linked into the driver's tests
// in place of unmarkify_platform: a test sets what the system answers, runs
// the driver and reads back every call that reached the system.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fake {

struct Platform {
  // What the system answers. Names come as a Windows command line would
  // give them (the tail, cut by quotedNames and upper-cased when upperCased)
  // or, when arguments are set, as POSIX arguments, one name each.
  std::string commandTail;
  bool upperCased = false;
  std::optional<std::vector<std::string>> arguments;
  char separator = '/';
  std::string promptAnswer;
  std::map<std::string, std::string> matches;   // pattern -> bare name found
  std::map<std::string, std::string> files;     // name -> content; others cannot be opened
  std::map<std::string, std::int64_t> lengths;  // name -> length reported instead of the size
  std::set<std::string> unwritable;             // output names that cannot be opened
  std::set<std::string> shortWrites;            // output names that take only half a write
  // A pattern after whose lookup the driver gets no storage
  // (storageExhausted) until it next calls the platform.
  std::string exhaustedAfterLookup;

  // What the driver did, one line per call: "lookup NAME", "openInput NAME 1",
  // "fileLength 1", "readBytes 1 COUNT", "close 1", "openOutput NAME 2",
  // "write 2 BYTES", "close 2", "prompt", "message" (the report).
  std::vector<std::string> calls;
  std::vector<std::string> lookups;            // every pattern looked up, in order
  std::map<std::string, std::string> written;  // output name -> bytes it holds
  std::string prompt, promptCaption, promptDefault;
  std::int16_t promptX = 0, promptY = 0;
  std::string message, messageCaption;  // the report's lines joined by lone CR bytes
  std::string failure;                 // the note takeFailure hands over next
  std::vector<std::string> failures;   // "NAME: REASON" for every reportFailure
  bool exitFailed = false;             // what exitCode was told
};

// The one instance the platform functions use; a test assigns a fresh one.
Platform& platform();

// Whether a test's operator new is to fail now (exhaustedAfterLookup).
extern bool storageExhausted;

// The entries of a name list cut the long way, as the judge of the driver's
// cutting: quotes handled, then after each name the whole rest copied and
// trimmed, up to the first empty entry.
std::vector<std::string> literalEntries(std::string list);

}  // namespace fake
