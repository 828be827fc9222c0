// The driver's handling of names, from the command tail (or the prompt's
// answer) to the entries it looks up, checked through the scripted fake
// platform against the name loop written out literally. The first byte sets
// the platform: upper-casing, the directory separator, and whether the names
// come from the command tail or from the prompt. Some entries match a file,
// blank or not, so the report's lines, the count and the files written are
// checked too.
#include <map>
#include <string>
#include <vector>

#include "frontend/driver.hpp"
#include "fuzz.hpp"
#include "tests/frontend/fake_platform.hpp"
#include "text/numbers.hpp"
#include "frontend/strings.hpp"

namespace {

using Strings = std::vector<std::string>;

std::string strippedAsIs(std::string& content) { return content; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input = fuzz::bytesOf(data, size);
  if (input.empty()) return 0;
  const unsigned setting = static_cast<unsigned char>(input[0]);
  const std::string names = input.substr(1);

  fake::Platform& system = fake::platform();
  system = fake::Platform();
  system.upperCased = (setting & 1) != 0;
  system.separator = (setting & 2) != 0 ? '\\' : '/';
  const bool prompted = (setting & 4) != 0 || names.empty();
  if (prompted) {
    system.promptAnswer = names;
  } else {
    system.commandTail = names;
  }
  const std::string list = prompted ? names : (system.upperCased ? frontend::toUpper(names) : names);
  const Strings entries = fake::literalEntries(list);

  // Every third name matches a file, and every second of those holds only
  // spaces; a file's content is its number, so that each write can be told
  // apart. A name given twice finds the same file twice.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i % 3 != 0 || system.matches.count(entries[i]) != 0) continue;
    system.matches[entries[i]] = "found" + std::to_string(i);
  }
  const std::string separator(1, system.separator);
  std::string report;
  std::map<std::string, std::string> written;
  std::int32_t count = 0;
  std::int32_t unmatched = 0;
  for (const std::string& entry : entries) {
    std::string found = frontend::midText(entry, 1, frontend::findText(-1, entry, separator));
    const auto match = system.matches.find(entry);
    if (match != system.matches.end()) {
      found += match->second;
      const std::size_t number = std::stoul(match->second.substr(5));
      const std::string content =
          number % 2 == 0 ? std::string(number % 5, ' ') : "file " + std::to_string(number);
      system.files[found] = content;
      if (number % 2 != 0) {
        written[found + ".txt"] = content;
        ++count;
      }
    } else {
      ++unmatched;
    }
    report += "\r " + found + ".txt";
  }

  fuzz::expect(frontend::runBatch(strippedAsIs) == (unmatched > 0 ? 1 : 0),
               "runBatch returns 1 when a name matched nothing, else 0", input);
  fuzz::expect(system.failures.size() == static_cast<std::size_t>(unmatched),
               "every name that matched nothing is reported once", input);
  std::string looked;
  for (const std::string& pattern : system.lookups) looked += pattern + '\n';
  std::string expectedLooked;
  for (const std::string& entry : entries) expectedLooked += entry + '\n';
  fuzz::expectEqual("the entries looked up are those of the literal name loop", input,
                    expectedLooked, looked);
  fuzz::expectEqual("the report lists every entry and counts the files stripped", input,
                    frontend::numberText(count) + " files with tags stripped" + report, system.message);
  fuzz::expect(system.written == written, "every file that is not blank is written as stripped",
               input);
  return 0;
}
