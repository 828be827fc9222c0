// The tree read as it grows against the tree built whole: the same text on
// misnested tag soup and on the corpus, one page at a time and all of them
// run together as one long page.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "tests/oracle/support.hpp"
#include "visible/rendered_text.hpp"
#include "visible/visible.hpp"

namespace {

using unmarkify::visible::Reading;

// The streamed reading's text, or the whole reading's where it gives up.
std::string streamed(std::string_view page, int& movedPages) {
  try {
    return unmarkify::visible::renderedText(page, Reading::streamed);
  } catch (const unmarkify::visible::WrittenTextMoved&) {
    ++movedPages;
    return unmarkify::visible::renderedText(page, Reading::whole);
  }
}

TEST(VisibleReadings, StreamedTextIsTheWholeTreesText) {
  oracle::Random random(26);
  int moved = 0;
  constexpr int kPages = 20000;
  for (int i = 0; i < kPages; ++i) {
    const std::string page = oracle::randomTagSoup(random, 60);
    const std::string whole = unmarkify::visible::renderedText(page, Reading::whole);
    ASSERT_EQ(streamed(page, moved), whole) << oracle::escaped(page);
  }
  // Giving up is for rare pages: the check above would pass if it gave up
  // on every one.
  EXPECT_LT(moved, kPages / 4);
  std::printf("%d of %d pages read whole\n", moved, kPages);
}

TEST(VisibleReadings, CorpusPagesStreamAsOnePageAndEach) {
  const std::vector<oracle::Page> pages = oracle::corpusPages();
  if (pages.empty()) GTEST_SKIP() << "no corpus beside the project";
  std::string all;
  int moved = 0;
  for (const oracle::Page& page : pages) {
    EXPECT_EQ(streamed(page.bytes, moved), unmarkify::visible::renderedText(page.bytes, Reading::whole)) << page.name;
    all += page.bytes;
  }
  EXPECT_EQ(streamed(all, moved), unmarkify::visible::renderedText(all, Reading::whole));
  std::printf("%d of %zu pages read whole\n", moved, pages.size() + 1);
}

}  // namespace
