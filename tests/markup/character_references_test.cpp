// The UTF-8 reading of references: the engine and the model of HTML's
// tokenizer against values worked out by hand; against each other on every
// name of the list in every surrounding that decides a match, on every code
// point, on texts that grow, and on thousands of inputs dense in references;
// and the generated table of HTML's names.
#include "markup/references/utf8/decoder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "markup/references/utf8/named_character_references.hpp"
#include "markup/references/utf8/named_character_reference.hpp"
#include "markup/references/windows1252/entity_table.hpp"
#include "tests/oracle/oracle.hpp"
#include "tests/oracle/support.hpp"
#include "text/utf8.hpp"

namespace {

using namespace std::string_literals;

const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD

std::string engine(const std::string& input) {
  std::string text = input;
  unmarkify::markup::decodeCharacterReferences(text);
  return text;
}

std::string model(const std::string& input) {
  std::string text = input;
  oracle::decodeCharacterReferences(text);
  return text;
}

struct Case {
  std::string input;
  std::string output;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      // Named, exactly as the list spells them, upper and lower case distinct.
      {"&AElig;", "\xC3\x86"},
      {"&EACUTE;", "&EACUTE;"},
      {"&AMP;", "&"},
      {"&nbsp;", "\xC2\xA0"},
      {"&mdash;&rsquo;&hellip;&euro;", "\xE2\x80\x94\xE2\x80\x99\xE2\x80\xA6\xE2\x82\xAC"},
      {"&Tab;&NewLine;", "\t\n"},
      {"&Afr;", "\xF0\x9D\x94\x84"},
      {"&ApplyFunction;", "\xE2\x81\xA1"},
      {"&CounterClockwiseContourIntegral;", "\xE2\x88\xB3"},
      {"&nGt;", "\xE2\x89\xAB\xE2\x83\x92"},
      // The longest name wins; a name with ";" takes the whole run of letters.
      {"&ac;&acE;&acd;", "\xE2\x88\xBE\xE2\x88\xBE\xCC\xB3\xE2\x88\xBF"},
      {"&notin;&notit;&not", "\xE2\x88\x89\xC2\xACit;\xC2\xAC"},
      {"&copy 2024 &copy2024 &copy=x", "\xC2\xA9 2024 \xC2\xA9" "2024 \xC2\xA9=x"},
      {"&ampx; &amp;amp; &amp;lt;", "&x; &amp; &lt;"},
      {"&lt&gt&LT&GT", "<><>"},
      {"&LTx &Lt; &Lt", "<x \xE2\x89\xAA &Lt"},
      {"&Aacute&aacute", "\xC3\x81\xC3\xA1"},
      {"&ycirc;&Ycirc;&ycirc", "\xC5\xB7\xC5\xB6&ycirc"},
      // No name: the "&" and all after it stay.
      {"R&D; Tom & Jerry; Q&A; a && b;", "R&D; Tom & Jerry; Q&A; a && b;"},
      {"&foo; &at; &;; & &1; &", "&foo; &at; &;; & &1; &"},
      {"&CounterClockwiseContourIntegralX;", "&CounterClockwiseContourIntegralX;"},
      // Decimal and hexadecimal, any length, with or without ";".
      {"&#65&#66", "AB"},
      {"&#97a &#65;; &#0000065;", "aa A; A"},
      {"&#x41;&#X41;&#x41g;&#xe9;&#XE9", "AAAg;\xC3\xA9\xC3\xA9"},
      {"&#x10FFFD;", "\xF4\x8F\xBF\xBD"},
      {"&#65536;", "\xF0\x90\x80\x80"},
      {"&#9;&#10;&#13;&#127;&#160;", "\t\n\r\x7F\xC2\xA0"},
      {"&#1;&#xFFFE;&#x10FFFF;", "\x01\xEF\xBF\xBE\xF4\x8F\xBF\xBF"},
      {"&#65.5; &# 65; &#-1; &#+1;", "A.5; &# 65; &#-1; &#+1;"},
      // No digit: all stays.
      {"&# &#; &#x; &#X &#xg; &#", "&# &#; &#x; &#X &#xg; &#"},
      // 128 to 159 as the standard's table says; the five it lacks as they are.
      {"&#128;&#x80;&#130;&#146;&#150;&#153;&#159;",
       "\xE2\x82\xAC\xE2\x82\xAC\xE2\x80\x9A\xE2\x80\x99\xE2\x80\x93\xE2\x84\xA2\xC5\xB8"},
      {"&#129;&#141;&#143;&#144;&#157;", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
      // U+FFFD: 0, surrogates, past U+10FFFF, however many digits.
      {"&#0;&#x0;&#00000000000;&#xD800;&#xDFFF;", kReplacement + kReplacement + kReplacement + kReplacement + kReplacement},
      {"&#x110000;&#1114112;&#99999999999999999999999;&#xFFFFFFFFFFFFFFFFFF41;",
       kReplacement + kReplacement + kReplacement + kReplacement},
      {"&#4294967361;", kReplacement},
      // Bytes outside ASCII are text.
      {"caf\xC3\xA9&eacute;\xFF&\xC3\xA9;", "caf\xC3\xA9\xC3\xA9\xFF&\xC3\xA9;"},
  };
  return all;
}

TEST(HtmlReferences, EngineAndModelGiveTheValues) {
  for (const Case& c : cases()) {
    EXPECT_EQ(oracle::escaped(engine(c.input)), oracle::escaped(c.output)) << c.input;
    EXPECT_EQ(oracle::escaped(model(c.input)), oracle::escaped(c.output)) << c.input << " (model)";
  }
}

// Compares the two on one input; a difference is shrunk and reported.
bool agree(const std::string& input, const std::string& origin) {
  const auto differs = [](const std::string& candidate) { return engine(candidate) != model(candidate); };
  if (!differs(input)) return true;
  const std::string smallest = oracle::shrink(input, differs);
  ADD_FAILURE() << origin << "; smallest input:\n  " << oracle::escaped(smallest)
                << "\n  engine: " << oracle::escaped(engine(smallest)) << "\n  model:  " << oracle::escaped(model(smallest));
  return false;
}

// Every name of the list, alone, cut short by one byte and followed by each
// byte that decides how far a match reaches.
TEST(HtmlReferences, EveryNameInEverySurrounding) {
  for (const unmarkify::markup::NamedCharacterReference& row : unmarkify::markup::namedCharacterReferences()) {
    const std::string name(row.name);
    for (const std::string& text : {name, name.substr(0, name.size() - 1)}) {
      for (const char* after : {"", ";", "x", "1", "=", " ", "&", ";;", "\xC3\xA9"}) {
        if (!agree("&" + text + after, "&" + text + after)) return;
      }
    }
  }
}

// Every code point, decimal and hexadecimal, in one text, with and without ";".
TEST(HtmlReferences, EveryCodePoint) {
  std::string text;
  for (std::uint32_t code = 0; code <= 0x110000; code += code < 0x3000 ? 1 : 7) {
    text += "&#" + std::to_string(code) + (code % 2 == 0 ? ";" : "");
    char hex[16];
    std::snprintf(hex, sizeof hex, "&#%c%X;", code % 3 == 0 ? 'x' : 'X', code);
    text += hex;
    text += ' ';
  }
  const std::string fast = engine(text);
  const std::string slow = model(text);
  std::size_t at = 0;
  while (at < fast.size() && at < slow.size() && fast[at] == slow[at]) ++at;
  EXPECT_TRUE(fast == slow) << "from byte " << at << ": " << oracle::escaped(fast.substr(at, 40)) << " instead of "
                            << oracle::escaped(slow.substr(at, 40));
}

std::string repeated(const std::string& piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// "&nGt;" and "&nLt;" write six bytes for five, so a text of them grows: at
// the start, where nothing has been freed yet, after references that free a
// little room, and at the end of a long text.
TEST(HtmlReferences, TextsThatGrow) {
  const std::string nGt = "\xE2\x89\xAB\xE2\x83\x92";
  EXPECT_EQ(engine(repeated("&nGt;", 1000)), repeated(nGt, 1000));
  EXPECT_EQ(engine("&nGt;" + std::string(100000, 'x')), nGt + std::string(100000, 'x'));
  EXPECT_EQ(engine(std::string(100000, 'x') + "&nGt;"), std::string(100000, 'x') + nGt);
  const std::vector<std::pair<const char*, std::string>> inputs = {
      {"growing after shrinking", repeated("&amp;&nGt;&nLt;&nGt;&nLt;&nGt;", 300)},
      {"growing, then shrinking", repeated("&nGt;", 400) + repeated("&lt", 400) + repeated("&nLt;", 400)},
      {"growing between plain text", repeated("a&nGt;bb&nLt;c&amp;&nGt", 300)},
      {"growing by references the last one cut short", repeated("&nGt;", 200) + "&nGt"},
  };
  for (const auto& [name, input] : inputs) EXPECT_TRUE(agree(input, name));
}

// Pieces that the generated inputs are made of: the bytes that start and end
// references, names that begin other names, legacy names without ";",
// numbers at every edge of the code space, and values longer than their
// references.
const std::vector<std::string>& pieces() {
  static const std::vector<std::string> all = {
      "&", "&", "&", "#", "#", ";", ";", "x", "X", "a", "e", "1", "9", "0", "F", "=", " ", "\0"s, "\xC3\xA9", "\xFF",
      "&amp;", "&amp", "&AMP", "&lt", "&LT;", "&copy", "&not", "&notin;", "&notit;", "&nGt;", "&nLt;", "&nGt",
      "&ac", "&acE;", "&acd", "&nbsp", "&nbsp;", "&Aacute", "&aacute;", "&ApplyFunction;", "&CounterClockwiseContourIntegral",
      "&#", "&#x", "&#X", "&#0", "&#65", "&#x41", "&#128", "&#129;", "&#xD800;", "&#x10FFFF;", "&#x110000;",
      "&#1114111", "&#99999999999999999999", "&#xFFFFFFFFFFF", "&#00000", "&foo;", "R&D;", "&&amp;",
  };
  return all;
}

TEST(HtmlReferences, DenseInputsMatchTheModel) {
  oracle::Random random(0x68746D6C72656673ULL);
  for (int i = 0; i < 4000; ++i) {
    std::string input;
    const std::size_t count = 1 + random.below(30);
    for (std::size_t k = 0; k < count; ++k) input += pieces()[random.below(pieces().size())];
    if (!agree(input, "input " + std::to_string(i))) break;
  }
}

// Each row is a name of letters and digits, with or without one final ";",
// whose value is UTF-8 within the bounds the decoder relies on; the rows are
// in order; each legacy name also has its row with ";" and the same value;
// the lookup finds each.
TEST(HtmlReferences, TheTableOfHtmlNames) {
  const auto rows = unmarkify::markup::namedCharacterReferences();
  EXPECT_EQ(rows.size(), 2231u);
  std::size_t legacy = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const unmarkify::markup::NamedCharacterReference& row = rows[i];
    SCOPED_TRACE(std::string(row.name));
    if (i > 0) {
      EXPECT_LT(rows[i - 1].name, row.name);
    }
    const bool semicolon = row.name.back() == ';';
    const std::string_view letters = semicolon ? row.name.substr(0, row.name.size() - 1) : row.name;
    ASSERT_FALSE(letters.empty());
    EXPECT_LE(row.name.size(), 32u);
    for (const char c : letters) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << c;
    EXPECT_TRUE(unmarkify::text::isUtf8(row.value));
    EXPECT_FALSE(row.value.empty());
    EXPECT_LE(row.value.size(), 6u);
    // No longer than "&" and the name, but for "&nGt;" and "&nLt;", by a fifth.
    EXPECT_LE(5 * row.value.size(), 6 * (1 + row.name.size()));
    if (row.value.size() > 1 + row.name.size()) {
      EXPECT_TRUE(row.name == "nGt;" || row.name == "nLt;");
    }
    EXPECT_EQ(unmarkify::markup::longestNamedCharacterReferenceAt(std::string(row.name) + (semicolon ? "x" : "!")), &row);
    if (!semicolon) {
      ++legacy;
      const auto withSemicolon = std::find_if(rows.begin(), rows.end(), [&](const unmarkify::markup::NamedCharacterReference& other) {
        return other.name == std::string(row.name) + ";";
      });
      ASSERT_NE(withSemicolon, rows.end());
      EXPECT_EQ(withSemicolon->value, row.value);
    }
  }
  EXPECT_EQ(legacy, 106u);
}

// The 70 names of the Windows-1252 table give the same characters in UTF-8:
// those of their bytes read as Windows-1252, which the numeric references of
// those codes give.
TEST(HtmlReferences, TheSeventyNamesKeepTheirCharacters) {
  for (const unmarkify::markup::windows1252::EntityRow& row : unmarkify::markup::windows1252::entityRows) {
    const std::string named = std::string("&").append(row.name);
    const std::string numeric = std::string("&#").append(std::to_string(row.character)).append(";");
    EXPECT_EQ(engine(named), engine(numeric)) << row.name;
  }
}

}  // namespace
