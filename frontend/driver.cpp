// The batch driver: the name list, one file after the other, one report.
// Platform-neutral: everything the system offers comes through platform.hpp.
#include "frontend/driver.hpp"

#include <algorithm>
#include <utility>

#include "frontend/platform.hpp"
#include "text/numbers.hpp"
#include "text/text.hpp"

namespace frontend {
namespace {

constexpr std::int16_t kInputNumber = 1;
constexpr std::int16_t kOutputNumber = 2;
const std::string kCaption = "Unmarkify";

std::string promptText() {
  const std::string cr = text::charsOf({13});
  return "File from which to strip HTML / SGML tags" + cr + cr +
         " (you can also \"drag and drop\" one or more filenames onto this program)";
}

// The name list after quote handling: names separated by NUL bytes. A name
// in double quotes followed by one space and another quoted name is a name of
// its own; every other double quote is dropped, so a single name may hold
// spaces with or without quotes.
std::string nameListOf(std::string names) {
  text::replaceAll(text::charsOf({34, 32, 34}), text::charsOf({0}), names);
  text::replaceAll(text::charsOf({34}), "", names);
  return names;
}

// Takes the next entry off the names still to do, list[next..last] (1-based):
// the bytes before the next NUL, or all that is left. After a NUL the rest
// loses its leading and then its trailing spaces. Moving next and last gives
// the entries of cutting and trimming the list after every name, without
// copying the rest of a long list each time.
std::string takeEntry(const std::string& list, std::int32_t& next, std::int32_t& last) {
  const std::int32_t nul = text::findText(next, list, text::charsOf({0}));
  if (nul == 0) {
    std::string entry = text::midText(list, next, last - next + 1);
    next = last + 1;
    return entry;
  }
  std::string entry = text::midText(list, next, nul - next);
  next = nul + 1;
  while (next <= last && list[next - 1] == ' ') ++next;
  while (last >= next && list[last - 1] == ' ') --last;
  return entry;
}

// The whole file in one read. A file of 2 GiB or more does not fit in a text:
// it reads as empty, nothing is allocated for it, and it is too large.
std::string readWhole(std::int16_t number, bool& tooLarge) {
  const std::int64_t length = fileLength(number);
  tooLarge = length > text::kMaxTextLength;
  if (length < 0 || tooLarge) return {};
  return readBytes(number, static_cast<std::int32_t>(length));
}

// One entry: first match, read, list, and unless blank strip and write. Every
// entry that gets here is listed, whether or not anything was found or written;
// only a file whose text was written in full is counted. Returns false when
// the entry failed (no match, no read, no whole output), after reporting it
// under the name that failed: as given when nothing matched, else the file's.
bool processEntry(std::string entry, StripStep strip, std::string& reportList,
                  std::int32_t& count) {
  const std::string separator(1, directorySeparator());
  const std::string directoryPart = text::midText(entry, 1, text::findText(-1, entry, separator));
  const std::string found = lookupFirstMatch(entry);
  const std::string failedName = found.empty() ? entry : text::concat(directoryPart, found);
  entry = text::concat(directoryPart, found);
  const std::string outputName = text::concat(entry, ".txt");

  openInputFile(entry, kInputNumber);
  reportList += text::charsOf({13});
  reportList += ' ';
  reportList += outputName;
  bool tooLarge = false;
  std::string content = readWhole(kInputNumber, tooLarge);
  closeFile(kInputNumber);
  std::string reason = takeFailure();
  if (reason.empty() && tooLarge) reason = kFileTooLarge;
  if (!reason.empty()) {
    reportFailure(failedName, reason);
    return false;
  }
  if (onlySpaces(content)) return true;

  openOutputFile(outputName, kOutputNumber);
  const std::string stripped = strip(content);
  std::string().swap(content);  // not needed any more: give its memory back before writing
  writeText(kOutputNumber, stripped);
  closeFile(kOutputNumber);
  reason = takeFailure();
  if (!reason.empty()) {
    reportFailure(outputName, reason);
    return false;
  }
  ++count;
  return true;
}

}  // namespace

// What is left when leading and trailing spaces are trimmed is empty. Tested
// in place, since a content may be large.
bool onlySpaces(const std::string& content) {
  return std::all_of(content.begin(), content.end(), [](char byte) { return byte == ' '; });
}

std::int32_t runBatch(StripStep strip) {
  std::string names = commandTail();
  if (names.empty()) {
    names = promptForText(promptText(), kCaption, "", -1, -1);
  } else if (namesUpperCased()) {
    names = text::toUpper(names);
  }
  const std::string list = nameListOf(std::move(names));

  std::string reportList;
  std::int32_t count = 0;
  bool failed = false;
  std::int32_t next = 1;
  std::int32_t last = text::lengthOf(list);
  while (next <= last) {
    std::string entry = takeEntry(list, next, last);
    if (entry.empty()) break;  // an empty name ends the list
    if (!processEntry(std::move(entry), strip, reportList, count)) failed = true;
  }

  showMessage(text::concat(text::concat(text::numberText(count), " files with tags stripped"),
                           reportList),
              0, kCaption);
  return exitCode(failed);
}

}  // namespace frontend
