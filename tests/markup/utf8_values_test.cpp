// The UTF-8 values of references, from the engine's value function and from
// the literal reference decoding the reference alone, against values worked
// out by hand; and the generated table of HTML's names.
#include "markup/references/utf8/values.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "markup/references/windows1252/entity_table.hpp"
#include "markup/references/utf8/html_entities.hpp"
#include "markup/markup.hpp"
#include "tests/reference/reference.hpp"
#include "tests/reference/support.hpp"
#include "text/numbers.hpp"
#include "text/utf8.hpp"

namespace {

using namespace std::string_literals;

const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD

struct Case {
  std::string reference;  // "&", the byte after it and the name, through the ";"
  std::string value;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      // Named: exactly as HTML's list spells them, upper and lower case distinct.
      {"&AElig;", "\xC3\x86"},
      {"&eacute;", "\xC3\xA9"},
      {"&Eacute;", "\xC3\x89"},
      {"&EACUTE;", ""},
      {"&amp;", "&"},
      {"&AMP;", "&"},
      {"&nbsp;", "\xC2\xA0"},
      {"&trade;", "\xE2\x84\xA2"},
      {"&mdash;", "\xE2\x80\x94"},
      {"&rsquo;", "\xE2\x80\x99"},
      {"&hellip;", "\xE2\x80\xA6"},
      {"&euro;", "\xE2\x82\xAC"},
      {"&acute;", "\xC2\xB4"},
      {"&Tab;", "\t"},
      {"&Epsilon;", "\xCE\x95"},  // seven bytes before the ";"
      {"&Afr;", "\xF0\x9D\x94\x84"},  // past U+FFFF: four bytes
      // Names the 70-row table finds in a later group, which HTML's list has
      // as other letters or lacks.
      {"&ycirc;", "\xC5\xB7"},
      {"&Ycirc;", "\xC5\xB6"},
      {"&at;", ""},
      {"&foo;", ""},
      {"&;;", ""},
      // Longer than the reference without its ";": two characters in six bytes.
      {"&nGt;", "\xE2\x89\xAB\xE2\x83\x92"},
      // Names that begin other names, each its own value.
      {"&ac;", "\xE2\x88\xBE"},
      {"&acE;", "\xE2\x88\xBE\xCC\xB3"},
      {"&acd;", "\xE2\x88\xBF"},
      {"&lt;", "<"},
      {"&ltcc;", "\xE2\xAA\xA6"},
      {"&ltcir;", "\xE2\xA9\xB9"},
      // Decimal, read as in Windows-1252 decoding but written whole.
      {"&#65;", "A"},
      {"&#233;", "\xC3\xA9"},
      {"&#8212;", "\xE2\x80\x94"},
      {"&#8217;", "\xE2\x80\x99"},
      {"&#65536;", "\xF0\x90\x80\x80"},
      {"&#65.5;", "B"},
      {"&# 65;", "A"},
      {"&#1e2;", "d"},
      {"&#&H41;", "A"},
      {"&#9;", "\t"},
      {"&#127;", "\x7F"},
      {"&#160;", "\xC2\xA0"},
      {"&#-1;", ""},
      // Hexadecimal, "x" or "X", digits in either case, up to the first other byte.
      {"&#x41;", "A"},
      {"&#X41;", "A"},
      {"&#xe9;", "\xC3\xA9"},
      {"&#XE9;", "\xC3\xA9"},
      {"&#x2019;", "\xE2\x80\x99"},
      {"&#x1F600;", "\xF0\x9F\x98\x80"},
      {"&#x41g;", "A"},
      // 128 to 159: the Windows-1252 characters; the five undefined bytes as
      // the C1 controls they are.
      {"&#128;", "\xE2\x82\xAC"},
      {"&#x80;", "\xE2\x82\xAC"},
      {"&#129;", "\xC2\x81"},
      {"&#130;", "\xE2\x80\x9A"},
      {"&#141;", "\xC2\x8D"},
      {"&#143;", "\xC2\x8F"},
      {"&#144;", "\xC2\x90"},
      {"&#146;", "\xE2\x80\x99"},
      {"&#150;", "\xE2\x80\x93"},
      {"&#151;", "\xE2\x80\x94"},
      {"&#153;", "\xE2\x84\xA2"},
      {"&#157;", "\xC2\x9D"},
      {"&#159;", "\xC5\xB8"},
      // U+FFFD: 0, no number, surrogates, negative codes, past U+10FFFF.
      {"&#0;", kReplacement},
      {"&#;", kReplacement},
      {"&#x;", kReplacement},
      {"&#x 41;", kReplacement},
      {"&#x0;", kReplacement},
      {"&#xD800;", kReplacement},
      {"&#xDFFF;", kReplacement},
      {"&#-2;", kReplacement},
      {"&#2e6;", kReplacement},
      {"&#9e9999;", kReplacement},  // the overflow's code is 0
  };
  return all;
}

class Utf8Values : public ::testing::Test {
 protected:
  void SetUp() override { text::initFloatingPoint(); }
};

TEST_F(Utf8Values, EngineAndReferenceGiveTheValues) {
  for (const Case& c : cases()) {
    const std::string_view name = std::string_view(c.reference).substr(2);
    EXPECT_EQ(reference::escaped(markup::utf8EntityValue(c.reference[1], name)), reference::escaped(c.value))
        << c.reference;
    std::string decoded = c.reference;
    reference::decodeEntities(decoded, markup::Encoding::utf8);
    EXPECT_EQ(reference::escaped(decoded), reference::escaped(c.value)) << c.reference << " (reference)";
  }
}

// Names longer than a reference can hold, so only the value function meets
// them: the hexadecimal value stops growing, and four billion is code -1.
TEST_F(Utf8Values, LongNumbersNeverOverflow) {
  EXPECT_EQ(markup::utf8EntityValue('#', "x10FFFF;"), "\xF4\x8F\xBF\xBF");
  EXPECT_EQ(markup::utf8EntityValue('#', "x110000;"), kReplacement);
  EXPECT_EQ(markup::utf8EntityValue('#', "xFFFFFFFFFFFFFFFFFFFF41;"), kReplacement);
  EXPECT_EQ(markup::utf8EntityValue('#', "4294967295;"), "");
  EXPECT_EQ(markup::utf8EntityValue('#', "4294967361;"), "A");  // low 32 bits: 65
}

// Each row is a well-formed reference name with a UTF-8 value within the
// bounds the decoder is given; the rows are in order; each is found.
TEST_F(Utf8Values, TheTableOfHtmlNames) {
  const auto rows = markup::htmlEntities();
  EXPECT_EQ(rows.size(), 1619u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const markup::HtmlEntity& row = rows[i];
    SCOPED_TRACE(std::string(row.name));
    ASSERT_GE(row.name.size(), 2u);
    EXPECT_LE(row.name.size(), 8u);
    EXPECT_EQ(row.name.back(), ';');
    EXPECT_EQ(row.name.find(';'), row.name.size() - 1);
    if (i > 0) {
      EXPECT_LT(rows[i - 1].name, row.name);
    }
    EXPECT_TRUE(text::isUtf8(row.value));
    EXPECT_FALSE(row.value.empty());
    EXPECT_LE(row.value.size(), 6u);
    EXPECT_LE(2 * row.value.size(), 3 * row.name.size());  // "&" and the name without ";"
    EXPECT_EQ(markup::utf8EntityValue(row.name[0], row.name.substr(1)), row.value);
  }
}

// The 70 names of the Windows-1252 table give the same characters in UTF-8:
// those of their bytes read as Windows-1252.
TEST_F(Utf8Values, TheSeventyNamesKeepTheirCharacters) {
  for (const markup::EntityRow& row : markup::entityRows) {
    EXPECT_EQ(markup::utf8EntityValue(row.name[0], row.name.substr(1)),
              markup::utf8EntityValue('#', std::to_string(row.character) + ";"))
        << row.name;
  }
}

// Every numeric name of up to three bytes from the bytes that numbers are
// made of: the value is at most 1.5 times the reference without its ";".
TEST_F(Utf8Values, NumericValuesStayWithinTheirBound) {
  const std::string alphabet = "019xX.-+eE&H ;";
  std::vector<std::string> all = {""};
  for (std::size_t start = 0, length = 0; length < 3; ++length) {
    const std::size_t end = all.size();
    for (std::size_t i = start; i < end; ++i) {
      for (const char c : alphabet) all.push_back(all[i] + c);
    }
    start = end;
  }
  for (const std::string& digits : all) {
    const std::string value = markup::utf8EntityValue('#', digits + ";");
    EXPECT_LE(2 * value.size(), 3 * (2 + digits.size())) << "&#" << digits << ";";
    EXPECT_TRUE(text::isUtf8(value)) << "&#" << digits << ";";
  }
}

}  // namespace
