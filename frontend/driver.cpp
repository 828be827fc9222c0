// The batch driver: the name list, one file after the other, one report.
// Platform-neutral: everything the system offers comes through platform.hpp.
#include "frontend/driver.hpp"

#include <algorithm>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "frontend/platform.hpp"
#include "frontend/quoted_names.hpp"
#include "frontend/strings.hpp"

namespace frontend {
namespace {

constexpr std::int16_t kInputNumber = 1;
constexpr std::int16_t kOutputNumber = 2;
const std::string kCaption = "Unmarkify";

std::string promptText() {
  const std::string cr = charsOf({13});
  return "File from which to strip HTML / SGML tags" + cr + cr +
         " (you can also \"drag and drop\" one or more filenames onto this program)";
}

// The whole file in one read. A file of 2 GiB or more does not fit in a text:
// it reads as empty, nothing is allocated for it, and it is too large.
std::string readWhole(std::int16_t number, bool& tooLarge) {
  const std::int64_t length = fileLength(number);
  tooLarge = length > kMaxTextLength;
  if (length < 0 || tooLarge) return {};
  return readBytes(number, static_cast<std::int32_t>(length));
}

// One entry: first match, read, list, and unless blank strip and write. Every
// entry that gets here is listed, whether or not anything was found or written;
// only a file whose text was written in full is counted. Returns false when
// the entry failed (no match, no read, no whole output), after reporting it
// under the name that failed: as given when nothing matched, else the file's,
// or its output's. The output is opened only once the text is there, so a
// strip that fails leaves the old one alone. std::bad_alloc when storage
// cannot be had, with `failedName` the name to report it under.
bool processEntry(std::string entry, StripStep strip, std::vector<std::string>& reportLines,
                  std::int32_t& count, std::string& failedName) {
  const std::string separator(1, directorySeparator());
  const std::string directoryPart = midText(entry, 1, findText(-1, entry, separator));
  const std::string found = lookupFirstMatch(entry);
  failedName = found.empty() ? entry : concat(directoryPart, found);
  entry = concat(directoryPart, found);
  const std::string outputName = concat(entry, ".txt");

  openInputFile(entry, kInputNumber);
  reportLines.push_back(concat(" ", outputName));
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

  const std::string strippedText = strip(content);
  std::string().swap(content);  // not needed any more: give its memory back before writing
  openOutputFile(outputName, kOutputNumber);
  writeText(kOutputNumber, strippedText);
  closeFile(kOutputNumber);
  reason = takeFailure();
  if (!reason.empty()) {
    reportFailure(outputName, reason);
    return false;
  }
  ++count;
  return true;
}

// processEntry, with storage that cannot be had reported as the entry's
// failure. Only the driver's own texts and the stripping step throw, none of
// them while the output is open; the input may be.
bool processEntryOrSay(std::string entry, StripStep strip, std::vector<std::string>& reportLines,
                       std::int32_t& count) {
  std::string failedName = entry;
  try {
    return processEntry(std::move(entry), strip, reportLines, count, failedName);
  } catch (const std::bad_alloc&) {
    closeFile(kInputNumber);
    static_cast<void>(takeFailure());
    reportFailure(failedName, outOfMemoryReason());
    return false;
  }
}

}  // namespace

// What is left when leading and trailing spaces are trimmed is empty. Tested
// in place, since a content may be large.
bool onlySpaces(const std::string& content) {
  return std::all_of(content.begin(), content.end(), [](char byte) { return byte == ' '; });
}

std::int32_t runBatch(StripStep strip) {
  // Storage for the list of names and for the report is said once, as a
  // failure of the run.
  const char* stage = "the names";
  try {
    std::optional<std::vector<std::string>> names = givenNames();
    if (!names) names = quotedNames(promptForText(promptText(), kCaption, "", -1, -1));

    std::vector<std::string> reportLines(1);  // the count line comes first, once it is known
    std::int32_t count = 0;
    bool failed = false;
    for (std::string& name : *names) {
      if (!processEntryOrSay(std::move(name), strip, reportLines, count)) failed = true;
    }
    stage = "the report";
    reportLines.front() = concat(numberText(count), " files with tags stripped");
    showReport(reportLines, kCaption);
    return exitCode(failed);
  } catch (const std::bad_alloc&) {
    reportFailure(stage, outOfMemoryReason());
    return exitCode(true);
  }
}

}  // namespace frontend
