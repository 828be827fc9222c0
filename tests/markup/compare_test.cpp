// The engine against the literal reference, byte for byte: on thousands of
// generated documents, on every byte value and on the pages of the shared
// corpus when it is there. A difference is shrunk to the smallest input that
// still shows it, which is printed with its bytes escaped.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "markup/references/windows1252/decoder.hpp"
#include "markup/markup.hpp"
#include "markup/steps.hpp"
#include "tests/markup/runs.hpp"
#include "tests/oracle/oracle.hpp"
#include "tests/oracle/support.hpp"
#include "text/utf8.hpp"

namespace {

using unmarkify::encoding::Encoding;
using markup_tests::Run;
using markup_tests::decoding;
using markup_tests::inPlace;
using markup_tests::spans;
using markup_tests::stripping;

struct Pair {
  const char* name;
  Run engine;
  Run reference;
};

const std::vector<Pair>& pairs() {
  static const std::vector<Pair> all = {
      {"stripMarkup", stripping(unmarkify::markup::stripMarkup, Encoding::windows1252),
       stripping(oracle::stripMarkup, Encoding::windows1252)},
      {"stripMarkup in UTF-8", stripping(unmarkify::markup::stripMarkup, Encoding::utf8), stripping(oracle::stripMarkup, Encoding::utf8)},
      {"decodeEntities", decoding(unmarkify::markup::decodeEntities, Encoding::windows1252),
       decoding(oracle::decodeEntities, Encoding::windows1252)},
      {"decodeEntities in UTF-8", decoding(unmarkify::markup::decodeEntities, Encoding::utf8),
       decoding(oracle::decodeEntities, Encoding::utf8)},
      // Values that make references of their own and values that join bytes.
      {"Windows-1252 decodeEntities, made-up values",
       inPlace([](std::string& text) { unmarkify::markup::windows1252::decodeEntities(text, oracle::mixedValue); }),
       inPlace([](std::string& text) { oracle::windows1252::decodeEntities(text, oracle::mixedValue); })},
      {"collapseBlanks", inPlace(unmarkify::markup::collapseBlanks), inPlace(oracle::collapseBlanks)},
      {"removeSpans <>", spans(unmarkify::markup::removeSpans, '<', '>'), spans(oracle::removeSpans, '<', '>')},
      {"removeSpans ><", spans(unmarkify::markup::removeSpans, '>', '<'), spans(oracle::removeSpans, '>', '<')},
      {"removeSpans <<", spans(unmarkify::markup::removeSpans, '<', '<'), spans(oracle::removeSpans, '<', '<')},
      {"removeSpans NUL", spans(unmarkify::markup::removeSpans, '\0', ';'), spans(oracle::removeSpans, '\0', ';')},
      {"prepareText", inPlace(unmarkify::markup::prepareText), inPlace(oracle::prepareText)},
      {"removeCommentsAndTags", inPlace(unmarkify::markup::removeCommentsAndTags), inPlace(oracle::removeCommentsAndTags)},
      {"applyBlankRules", inPlace(unmarkify::markup::applyBlankRules), inPlace(oracle::applyBlankRules)},
  };
  return all;
}

bool differs(const Pair& pair, const std::string& input) { return pair.engine(input) != pair.reference(input); }

// Compares one input under every pair; a difference is shrunk and reported.
// Returns whether all pairs agreed.
bool agreeOn(const std::string& input, const std::string& origin) {
  bool all = true;
  for (const Pair& pair : pairs()) {
    if (!differs(pair, input)) continue;
    const std::string smallest =
        oracle::shrink(input, [&](const std::string& candidate) { return differs(pair, candidate); });
    ADD_FAILURE() << pair.name << " differs on " << origin << "; smallest input:\n  "
                  << oracle::escaped(smallest) << "\n  engine:    " << oracle::escaped(pair.engine(smallest))
                  << "\n  reference: " << oracle::escaped(pair.reference(smallest));
    all = false;
  }
  return all;
}

// The comparison runs in every build, the sanitizer build included, so the
// documents stay short; their number makes up for it.
constexpr int kDocuments = 12000;
constexpr std::size_t kFragments = 40;

TEST(MarkupCompare, GeneratedDocuments) {
  oracle::Random random(0x756E6D61726B6966ULL);
  for (int i = 0; i < kDocuments; ++i) {
    const std::string doc = oracle::randomDocument(random, kFragments);
    if (!agreeOn(doc, "document " + std::to_string(i))) break;  // one shrunk report is enough
  }
}

TEST(MarkupCompare, EveryByteValue) {
  std::string all;
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    all += one;
    EXPECT_TRUE(agreeOn(one, "byte " + std::to_string(b)));
    EXPECT_TRUE(agreeOn("a" + one + "b" + one + one + "<" + one + "p>" + one, "byte " + std::to_string(b) + " around a tag"));
    EXPECT_TRUE(agreeOn("&" + one + "mp;&#" + one + "65;" + one, "byte " + std::to_string(b) + " in references"));
  }
  EXPECT_TRUE(agreeOn(all, "the 256 bytes in order"));
  EXPECT_TRUE(agreeOn(std::string(all.rbegin(), all.rend()), "the 256 bytes backwards"));
}

// The literal reference repeats whole-text operations (a deletion per comment,
// a replacement per reference), so on the largest pages it is slow under the
// sanitizers. There the engine still runs on every page, for the memory
// checks, and the byte comparison keeps to the smaller pages; other builds
// compare every page.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kLargestComparedPage = 256 * 1024;
#else
constexpr std::size_t kLargestComparedPage = static_cast<std::size_t>(-1);
#endif

TEST(MarkupCompare, CorpusPages) {
  const std::vector<oracle::Page> corpus = oracle::corpusPages();
  if (corpus.empty()) GTEST_SKIP() << "no corpus pages";
  int pages = 0;
  for (const auto& [name, page] : corpus) {
    // Whole pages are too long to shrink quickly: report the difference only.
    // The pipeline runs every step on real markup; the entity decoder also
    // meets the raw references of attribute values and scripts.
    for (const Pair& pair : pairs()) {
      const std::string_view which = pair.name;
      if (!which.starts_with("stripMarkup") && !which.starts_with("decodeEntities")) continue;
      if (page.size() > kLargestComparedPage) {
        EXPECT_FALSE(pair.engine(page).empty() && !page.empty()) << pair.name << " lost " << name;
        continue;
      }
      EXPECT_FALSE(differs(pair, page)) << pair.name << " differs on " << name;
    }
    ++pages;
  }
  EXPECT_GT(pages, 0);
}

// What unmarkify writes by default on POSIX: a page that is UTF-8 throughout
// comes out as UTF-8, whatever its references are, and the Windows-1252
// output of every page (compared with the reference above) is unchanged by
// the UTF-8 path. The generated documents, which mix high bytes at random,
// check the same where they happen to be UTF-8.
TEST(MarkupCompare, Utf8PagesGiveUtf8Text) {
  const std::vector<oracle::Page> corpus = oracle::corpusPages();
  if (corpus.empty()) GTEST_SKIP() << "no corpus pages";
  int utf8Pages = 0;
  for (const auto& [name, page] : corpus) {
    if (!unmarkify::text::isUtf8(page)) continue;
    EXPECT_TRUE(unmarkify::text::isUtf8(unmarkify::markup::stripMarkup(page, Encoding::utf8))) << name;
    ++utf8Pages;
  }
  EXPECT_GT(utf8Pages, 0);
  oracle::Random random(0x7574662D38ULL);
  for (int i = 0; i < kDocuments / 4; ++i) {
    const std::string doc = oracle::randomDocument(random, kFragments);
    if (!unmarkify::text::isUtf8(doc)) continue;
    EXPECT_TRUE(unmarkify::text::isUtf8(unmarkify::markup::stripMarkup(doc, Encoding::utf8))) << oracle::escaped(doc);
  }
}

}  // namespace
