// The cases of visible_cases.txt, each with the text Chromium shows for its
// page, through the visible text engine; and the two readings of a page's
// bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "tests/oracle/support.hpp"
#include "visible/visible.hpp"

namespace {

using unmarkify::encoding::Encoding;

TEST(VisibleCases, TheEngineShowsWhatChromiumShows) {
  std::vector<std::string> problems;
  const std::vector<oracle::Case> cases =
      oracle::readCases(UNMARKIFY_SOURCE_DIR "/tests/visible/visible_cases.txt", problems);
  for (const std::string& problem : problems) ADD_FAILURE() << problem;
  ASSERT_GT(cases.size(), 40u);
  int passed = 0;
  int failed = 0;
  for (const oracle::Case& c : cases) {
    const std::string got = unmarkify::visible::visibleText(c.input, Encoding::utf8);
    if (got == c.expected) {
      ++passed;
      continue;
    }
    ++failed;
    ADD_FAILURE() << "line " << c.line << ": " << c.title << "\n"
                  << "  page:     " << oracle::escaped(c.input) << "\n"
                  << "  expected: " << oracle::escaped(c.expected) << "\n"
                  << "  got:      " << oracle::escaped(got);
  }
  std::printf("%d passed, %d failed\n", passed, failed);
}

// The page's bytes: UTF-8 where they are UTF-8 throughout, else windows-1252
// (as a browser reads a page that declares nothing); a malformed sequence in
// a page read as UTF-8 becomes U+FFFD; the text is UTF-8 either way.
TEST(VisibleText, BytesAreReadAsTheEncodingSays) {
  struct Row {
    const char* page;
    std::optional<Encoding> encoding;
    const char* text;
  };
  const Row rows[] = {
      {"caf\xC3\xA9", std::nullopt, "caf\xC3\xA9\n"},
      {"caf\xE9 \x93q\x94", std::nullopt, "caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D\n"},
      {"caf\xE9", Encoding::utf8, "caf\xEF\xBF\xBD\n"},
      {"\xF0\x9F\x98", Encoding::utf8, "\xEF\xBF\xBD\n"},
      {"caf\xC3\xA9", Encoding::windows1252, "caf\xC3\x83\xC2\xA9\n"},
      {"\xEF\xBB\xBFok", std::nullopt, "ok\n"},
      {"a\r\nb\rc", std::nullopt, "a b c\n"},
      {"<pre>a\r\r\nb\rc\r\n\r</pre>", std::nullopt, "a\n\nb\nc\n\n"},
      {"", std::nullopt, ""},
      {"<p>  </p>", std::nullopt, ""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(unmarkify::visible::visibleText(row.page, row.encoding), row.text) << oracle::escaped(row.page);
  }
}

}  // namespace
