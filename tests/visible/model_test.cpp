// The engine's visible text against the model over Gumbo's tree, byte for
// byte: on misnested tag soup and on the corpus pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "tests/oracle/support.hpp"
#include "tests/oracle/visible_model.hpp"
#include "visible/input_stream.hpp"
#include "visible/visible.hpp"

namespace {

std::string engine(const std::string& stream) { return unmarkify::visible::visibleText(stream, unmarkify::encoding::Encoding::utf8); }

// Where Gumbo 0.10 and Chromium part, Chromium following the standard:
// an end tag p or br in SVG or MathML leaves the foreign content; dialog is
// an element Gumbo does not know (its end tag closes any unknown element);
// the text in a form element lands after it; an end tag br, read as a br
// start tag, does not stop a later frameset from replacing the body. Pages
// with those are left out.
bool beyondGumbo(const std::string& page) {
  if (page.find("dialog") != std::string::npos || page.find("<form") != std::string::npos) return true;
  const std::size_t endBr = page.find("</br>");
  if (endBr != std::string::npos && page.find("<frameset", endBr) != std::string::npos) return true;
  const std::size_t foreign = std::min(page.find("<svg"), page.find("<math"));
  if (foreign == std::string::npos) return false;
  return page.find("</p>", foreign) != std::string::npos || page.find("</br>", foreign) != std::string::npos;
}

TEST(VisibleModel, TagSoupGivesTheModelsText) {
  oracle::Random random(27);
  int differ = 0;
  int skipped = 0;
  constexpr int kPages = 20000;
  for (int i = 0; i < kPages; ++i) {
    const std::string page = oracle::randomTagSoup(random, 40);
    if (beyondGumbo(page)) {
      ++skipped;
      continue;
    }
    const std::string expected = oracle::visibleText(page);
    const std::string got = engine(page);
    if (got == expected) continue;
    if (++differ > 5) continue;
    const std::string small = oracle::shrink(
        page, [](const std::string& p) { return !beyondGumbo(p) && engine(p) != oracle::visibleText(p); });
    ADD_FAILURE() << "page:     " << oracle::escaped(small) << "\n"
                  << "expected: " << oracle::escaped(oracle::visibleText(small)) << "\n"
                  << "got:      " << oracle::escaped(engine(small));
  }
  std::printf("%d of %d pages differ, %d left out\n", differ, kPages, skipped);
}

// Deeper than the frames the walk keeps whole (64): tag soup under 80 open
// elements, some of them hidden or preformatted.
TEST(VisibleModel, DeepTagSoupGivesTheModelsText) {
  oracle::Random random(28);
  const char* const levels[] = {"<div>", "<span>", "<pre>", "<div style=\"visibility:hidden\">",
                                "<span style=\"visibility:visible\">", "<ul><li>"};
  int differ = 0;
  for (int i = 0; i < 2000; ++i) {
    std::string page;
    for (int level = 0; level < 80; ++level) page += levels[random.below(std::size(levels))];
    page += oracle::randomTagSoup(random, 40);
    if (beyondGumbo(page)) continue;
    if (engine(page) == oracle::visibleText(page)) continue;
    if (++differ > 3) continue;
    ADD_FAILURE() << "page:     " << oracle::escaped(page) << "\n"
                  << "expected: " << oracle::escaped(oracle::visibleText(page)) << "\n"
                  << "got:      " << oracle::escaped(engine(page));
  }
}

TEST(VisibleModel, CorpusPagesGiveTheModelsText) {
  const std::vector<oracle::Page> pages = oracle::corpusPages();
  if (pages.empty()) GTEST_SKIP() << "no corpus beside the project";
  for (const oracle::Page& page : pages) {
    const std::string stream = unmarkify::visible::inputStream(page.bytes, std::nullopt);
    EXPECT_EQ(engine(stream), oracle::visibleText(stream)) << page.name;
  }
}

}  // namespace
