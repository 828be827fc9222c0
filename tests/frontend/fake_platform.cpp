// The platform functions answered from fake::platform().
#include "fake_platform.hpp"

#include "frontend/platform.hpp"
#include "frontend/quoted_names.hpp"
#include "tests/oracle/text_operations.hpp"

namespace fake {

// Answers the driver's platform calls from one scripted instance: most of them log themselves
// through record, look up the scripted answer and leave what happened in the same instance for the
// test to read. Open files are kept in a separate table keyed by number, which ties openInputFile
// and openOutputFile to the later length, read, write and close calls. Failures are not returned
// but noted by fail, and wait there until takeFailure collects them. This flag is raised in
// lookupFirstMatch and dropped by the next call that passes through enter.
bool storageExhausted = false;

Platform& platform() {
  static Platform instance;
  return instance;
}

// Spaces alone do not cut: "a b" "c" becomes a b, NUL, c and gives two entries, a b and c.
std::vector<std::string> literalEntries(std::string list) {
  const std::string nul(1, '\0');
  oracle::replaceAll("\" \"", nul, list);
  oracle::replaceAll("\"", "", list);
  std::vector<std::string> entries;
  while (!list.empty()) {
    const std::string entry = oracle::extractBefore(list, nul);
    // An empty entry ends the whole list, so "a" "" "b" gives a alone.
    if (entry.empty()) break;
    if (oracle::countOccurrences(list, nul) > 0) {
      list = oracle::trimTrailingSpaces(oracle::trimLeadingSpaces(oracle::remainAfter(list, nul)));
    } else {
      list.clear();
    }
    entries.push_back(entry);
  }
  return entries;
}

namespace {

struct OpenFile {
  std::string name;
  bool output;
};

// Lives outside Platform, so assigning a fresh Platform does not close numbers that are still
// open.
std::map<std::int16_t, OpenFile>& openFiles() {
  static std::map<std::int16_t, OpenFile> table;
  return table;
}

// The system has storage of its own: what the driver ran out of comes back
// once it calls the system again.
void enter() { storageExhausted = false; }

// enter has to come first, because push_back allocates and a failing operator new would throw
// there.
void record(const std::string& call) {
  enter();
  platform().calls.push_back(call);
}

// The first failure since the last takeFailure is the one handed over.
void fail(const std::string& reason) {
  if (platform().failure.empty()) platform().failure = reason;
}

}  // namespace
}  // namespace fake

namespace frontend {

using fake::openFiles;
using fake::platform;
using fake::fail;
using fake::record;

void startUp(int, char**, Program, StripStep) {}
unmarkify::References references() { return unmarkify::References::windows1252; }

std::string pageEncoding() { return std::string(); }
Output textOutput() { return Output::stripped; }
// Set arguments win even when they hold no names; upper-casing touches the command tail alone.
std::optional<std::vector<std::string>> givenNames() {
  const fake::Platform& p = platform();
  if (p.arguments) return p.arguments;
  if (p.commandTail.empty()) return std::nullopt;
  return quotedNames(p.upperCased ? oracle::toUpper(p.commandTail) : p.commandTail);
}
char directorySeparator() { return platform().separator; }

std::string promptForText(const std::string& prompt, const std::string& caption,
                          const std::string& defaultText, std::int16_t x, std::int16_t y) {
  record("prompt");
  fake::Platform& p = platform();
  p.prompt = prompt;
  p.promptCaption = caption;
  p.promptDefault = defaultText;
  p.promptX = x;
  p.promptY = y;
  return p.promptAnswer;
}

void showReport(const std::vector<std::string>& lines, const std::string& caption) {
  record("message");
  platform().message.clear();
  for (const std::string& line : lines) {
    // Compares addresses, not texts, so a later line equal to the first still gets its CR.
    if (&line != &lines.front()) platform().message += '\r';
    platform().message += line;
  }
  platform().messageCaption = caption;
}

std::string lookupFirstMatch(const std::string& pattern) {
  record("lookup " + pattern);
  platform().lookups.push_back(pattern);
  const auto match = platform().matches.find(pattern);
  if (match == platform().matches.end()) {
    fail("no match");
    return {};
  }
  // Copied before the flag goes up, since the copy itself may need storage.
  std::string found = match->second;
  // The test for an empty pattern keeps the default empty exhaustedAfterLookup from matching. A
  // pattern without a match has returned above and leaves storage available.
  fake::storageExhausted = !pattern.empty() && pattern == platform().exhaustedAfterLookup;
  return found;
}

void openInputFile(const std::string& name, std::int16_t number) {
  record("openInput " + name + " " + std::to_string(number));
  if (platform().files.count(name) != 0 && openFiles().count(number) == 0) {
    openFiles()[number] = {name, false};
  } else {
    fail("cannot open " + name);
  }
}

void openOutputFile(const std::string& name, std::int16_t number) {
  record("openOutput " + name + " " + std::to_string(number));
  if (platform().unwritable.count(name) == 0 && openFiles().count(number) == 0) {
    openFiles()[number] = {name, true};
    // Opening truncates, and also creates the entry, so an output that gets no write still shows
    // up as empty.
    platform().written[name].clear();
  } else {
    fail("cannot create " + name);
  }
}

std::int64_t fileLength(std::int16_t number) {
  record("fileLength " + std::to_string(number));
  const auto file = openFiles().find(number);
  if (file == openFiles().end()) return 0;
  // A scripted length wins over the content's size, so the two can disagree.
  const auto length = platform().lengths.find(file->second.name);
  if (length != platform().lengths.end()) return length->second;
  const auto content = platform().files.find(file->second.name);
  return content == platform().files.end() ? 0 : static_cast<std::int64_t>(content->second.size());
}

std::string readBytes(std::int16_t number, std::int32_t count) {
  record("readBytes " + std::to_string(number) + " " + std::to_string(count));
  const auto file = openFiles().find(number);
  if (file == openFiles().end() || file->second.output || count <= 0) return {};
  // No read position is kept: every read starts at the first byte, and a count past the end gives
  // what there is.
  return platform().files[file->second.name].substr(0, static_cast<std::size_t>(count));
}

void writeText(std::int16_t number, const std::string& text) {
  record("write " + std::to_string(number) + " " + text);
  const auto file = openFiles().find(number);
  if (file == openFiles().end() || !file->second.output) return;
  if (platform().shortWrites.count(file->second.name) != 0) {
    // Rounds down: of 5 bytes, 2 are kept.
    platform().written[file->second.name] += text.substr(0, text.size() / 2);
    fail("disk full");
    return;
  }
  platform().written[file->second.name] += text;
}

void closeFile(std::int16_t number) {
  record("close " + std::to_string(number));
  openFiles().erase(number);
}

std::string takeFailure() {
  fake::enter();
  std::string reason;
  // The swap also empties the note, so a second call gives an empty reason and fail can record
  // anew.
  reason.swap(platform().failure);
  return reason;
}

std::string outOfMemoryReason() {
  fake::enter();
  return "no memory";
}

void reportFailure(const std::string& name, const std::string& reason) {
  fake::enter();
  platform().failures.push_back(name + ": " + reason);
}

std::int32_t exitCode(bool failed) {
  platform().exitFailed = failed;
  return failed ? 1 : 0;
}

}  // namespace frontend
