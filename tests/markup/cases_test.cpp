// Runs the examples of markup_cases.txt through the engine and through the
// literal reference; both must give the expected bytes.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "markup/markup.hpp"
#include "markup/steps.hpp"
#include "tests/markup/runs.hpp"
#include "tests/oracle/oracle.hpp"
#include "tests/oracle/support.hpp"

namespace {

using unmarkify::encoding::Encoding;
using markup_tests::Run;
using markup_tests::decoding;
using markup_tests::inPlace;
using markup_tests::spans;
using markup_tests::stripping;

// The two functions that one section's examples run through. An empty engine stands for a step
// with no engine function to call by itself, and the test passes over it.
struct Implementations {
  Run engine;
  Run reference;
};

// The functions a section line can name; "removeSpans" takes its two bytes
// after a space ("[removeSpans ||]"), "<" and ">" without them.
bool implementationsFor(const std::string& section, Implementations& out) {
  // The whole section line is the key, encoding included: "stripMarkup" runs as Windows-1252 and
  // "stripMarkup utf-8" has its own entry.
  const std::map<std::string, Implementations> fixed = {
      {"stripMarkup",
       {stripping(unmarkify::markup::stripMarkup, Encoding::windows1252), stripping(oracle::stripMarkup, Encoding::windows1252)}},
      {"stripMarkup utf-8", {stripping(unmarkify::markup::stripMarkup, Encoding::utf8), stripping(oracle::stripMarkup, Encoding::utf8)}},
      {"decodeEntities", {decoding(unmarkify::markup::decodeEntities, Encoding::windows1252),
                          decoding(oracle::decodeEntities, Encoding::windows1252)}},
      {"decodeEntities utf-8",
       {decoding(unmarkify::markup::decodeEntities, Encoding::utf8), decoding(oracle::decodeEntities, Encoding::utf8)}},
      {"collapseBlanks", {inPlace(unmarkify::markup::collapseBlanks), inPlace(oracle::collapseBlanks)}},
      {"prepareText", {inPlace(unmarkify::markup::prepareText), inPlace(oracle::prepareText)}},
      // Text that prepareText leaves as it is but for the hidden elements.
      {"blankHiddenElements", {inPlace(unmarkify::markup::prepareText), inPlace(oracle::blankHiddenElements)}},
      // Steps that the engine does inside removeCommentsAndTags: the
      // reference alone gives their bytes.
      {"markBreakTags", {Run(), inPlace(oracle::markBreakTags)}},
      {"removeComments", {Run(), inPlace(oracle::removeComments)}},
      {"removeCommentsAndTags",
       {inPlace(unmarkify::markup::removeCommentsAndTags), inPlace(oracle::removeCommentsAndTags)}},
      {"applyBlankRules", {inPlace(unmarkify::markup::applyBlankRules), inPlace(oracle::applyBlankRules)}},
  };
  if (const auto found = fixed.find(section); found != fixed.end()) {
    out = found->second;
    return true;
  }
  char opening = '<';
  char closing = '>';
  // The prefix with its space is 12 characters long, so "removeSpans ||" leaves "||", and "|" both
  // opens and closes a span. The length is checked after unescaping, since a byte may be written
  // as an escape of several characters.
  if (section.rfind("removeSpans ", 0) == 0) {
    bool ok = false;
    const std::string bytes = oracle::unescaped(section.substr(12), ok);
    if (!ok || bytes.size() != 2) return false;
    opening = bytes[0];
    closing = bytes[1];
  } else if (section != "removeSpans") {
    // Like the return above, this leaves out unwritten, so the caller must not run it after false.
    return false;
  }
  out = {spans(unmarkify::markup::removeSpans, opening, closing), spans(oracle::removeSpans, opening, closing)};
  return true;
}

TEST(MarkupCases, EngineAndReferenceGiveTheExpectedBytes) {
  std::vector<std::string> problems;
  const std::vector<oracle::Case> cases = oracle::readCases(UNMARKIFY_SOURCE_DIR "/tests/markup/markup_cases.txt", problems);
  // A problem in reading the file fails the test, but the examples that were read still run.
  for (const std::string& problem : problems) ADD_FAILURE() << problem;
  // Without this bound, a file that gave no examples would pass with nothing compared.
  ASSERT_GT(cases.size(), 100u);
  int passed = 0;
  int failed = 0;
  for (const oracle::Case& c : cases) {
    Implementations run;
    if (!implementationsFor(c.section, run)) {
      ADD_FAILURE() << "line " << c.line << ": unknown section [" << c.section << "]";
      ++failed;
      continue;
    }
    bool ok = true;
    for (const auto& [who, function] : {std::pair{"engine", run.engine}, std::pair{"reference", run.reference}}) {
      if (!function) continue;
      // Each function gets a fresh copy, so one that writes to its argument can neither spoil the
      // other's input nor hide the change from the check below.
      const std::string input = c.input;
      const std::string got = function(input);
      if (got != c.expected) {
        ADD_FAILURE() << "line " << c.line << " [" << c.section << "] " << c.title << " (" << who << ")\n"
                      << "  input:    " << oracle::escaped(c.input) << "\n"
                      << "  expected: " << oracle::escaped(c.expected) << "\n"
                      << "  got:      " << oracle::escaped(got);
        ok = false;
      }
      // Checked even when the output was right, since a function can give the expected bytes and
      // still alter what it was given.
      if (input != c.input) {
        ADD_FAILURE() << "line " << c.line << " (" << who << "): the argument changed";
        ok = false;
      }
    }
    // Counts examples, not runs: one that fails in both engine and reference adds one to failed.
    ++(ok ? passed : failed);
  }
  // The counts are only for the reader; the failures added above decide the result.
  std::printf("%d passed, %d failed\n", passed, failed);
}

}  // namespace
