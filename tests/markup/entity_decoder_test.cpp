// The one-pass entity decoder against the decoding loop written out step by
// step, byte for byte: on thousands of inputs dense in "&", ";" and "#", on
// long runs, and on the pages of the shared corpus; each time with the
// Windows-1252 values, as the pipeline calls it and with every "&" filed from
// the first reference on, so that the index also meets the references that
// whole-text passes take otherwise. The UTF-8 reading meets the same inputs,
// judged by the model of HTML's reading.
// The Windows-1252 decoder is also driven with made-up values (every reference
// becoming "&", ";", its first byte or nothing), which exercise the
// bookkeeping that the real table rarely reaches. A difference is shrunk to the smallest input that
// still shows it and printed with its bytes escaped.
#include "markup/references/windows1252/decoder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "markup/markup.hpp"
#include "tests/oracle/oracle.hpp"
#include "tests/oracle/support.hpp"
#include "text/numbers.hpp"

namespace {

using namespace std::string_literals;
using Decode = std::function<void(std::string&)>;
using Value = unmarkify::markup::windows1252::EntityValue;

struct Values {
  const char* name;
  unmarkify::markup::windows1252::ValueOf valueOf;
};

// Values that stress rewriting: a "&" that stays in place and takes part in
// later matches, a ";" that can close later references, a removal that joins
// the bytes on either side, and a mixture keyed on the reference's bytes.
const std::vector<Values>& madeUpValues() {
  static const std::vector<Values> all = {
      {"the byte after the &, &, or nothing, by the name's length", oracle::mixedValue},
      {"every reference to &", [](char, std::string_view) -> Value { return '&'; }},
      {"every reference removed", [](char, std::string_view) -> Value { return std::nullopt; }},
      {"every reference to ;", [](char, std::string_view) -> Value { return ';'; }},
      {"every reference to its first byte", [](char first, std::string_view) -> Value { return first; }},
      {"& for names of odd length, else removed",
       [](char, std::string_view name) -> Value { return name.size() % 2 == 1 ? Value('&') : std::nullopt; }},
      {"& after a, # after #, else x",
       [](char first, std::string_view) -> Value { return first == 'a' ? '&' : first == '#' ? '#' : 'x'; }},
  };
  return all;
}

// Pieces that the generated inputs are made of: the odd forms of references,
// references that produce "&", runs of "&" and the bytes that matter.
const std::vector<std::string>& pieces() {
  static const std::vector<std::string> all = {
      "&", "&", "&", "&", "#", ";", ";", "a", "1", "m", "p", " ", "x", "\0"s,
      "&amp;", "&amp", "amp;", "&#38;", "&#38", "&#65;", "&#65", "&#650;", "&lt;", "&gt;", "&lt", "&at;",
      "&#;", "&#", "&#&H41;", "&#&H26;", "&#1e2;", "&#-1;", "&#294;", "&#59;", "&#x41;", "&#65.5;",
      "&amp;amp;", "&&amp;", "AT&T; AT&T", "&#;x&#65;", "&foo;&amp;", "&ampersand", "Tom & Jerry; more",
      "&quot;", "&Aacute;", "&ycirc;", "&Ycirc;", "&AMP;", "&abcdefg;", "&abcdefgh;", "&&&&", "&&&&&&&&&&",
      ";;", "&;", "&;;", "&a;", "&#&&;",
      // Values that HTML's list and the UTF-8 codes give, several longer than
      // their references, and names that begin other names.
      "&#x26;", "&#X3b;", "&#x2019;", "&#150;", "&#0;", "&#xD800;", "&#x;", "&nGt;", "&ac;", "&acE;", "&acd;",
      "&mdash;", "&hellip;", "&nbsp;", "&Tab;", "&amp",
  };
  return all;
}

// A short input: bytes of a small alphabet, pieces, or both.
std::string denseInput(oracle::Random& random) {
  static const std::string kAlphabets[] = {"&#;a1mp", "&;a", "&#;", "&;", "&amp;#38lt"};
  const std::string& alphabet = kAlphabets[random.below(std::size(kAlphabets))];
  const std::size_t mode = random.below(3);
  std::string input;
  const std::size_t count = 1 + random.below(40);
  for (std::size_t i = 0; i < count; ++i) {
    if (mode == 0 || (mode == 2 && random.chance(50))) {
      input += alphabet[random.below(alphabet.size())];
    } else if (random.chance(5)) {
      input += std::string(1 + random.below(24), '&');
    } else {
      input += pieces()[random.below(pieces().size())];
    }
  }
  return input;
}

std::string decoded(const Decode& decode, const std::string& input) {
  std::string text = input;
  decode(text);
  return text;
}

// Compares the two on one input; a difference is shrunk and reported.
bool agree(const Decode& engine, const Decode& judge, const std::string& input, const std::string& origin) {
  const auto differs = [&](const std::string& candidate) { return decoded(engine, candidate) != decoded(judge, candidate); };
  if (!differs(input)) return true;
  const std::string smallest = oracle::shrink(input, differs);
  ADD_FAILURE() << origin << "; smallest input:\n  " << oracle::escaped(smallest)
                << "\n  engine: " << oracle::escaped(decoded(engine, smallest))
                << "\n  judge:  " << oracle::escaped(decoded(judge, smallest));
  return false;
}

struct Engine {
  const char* name;
  Decode decode;
  Decode judge;  // the literal reference in the same encoding
};

Decode referenceIn(unmarkify::encoding::Encoding encoding) {
  return [encoding](std::string& text) { oracle::decodeEntities(text, encoding); };
}

// decodeEntities as the pipeline calls it, and the decoder filing every "&" at
// the first reference, without whole-text passes for the first few, with the
// Windows-1252 values; and the UTF-8 reading.
const std::vector<Engine>& engines() {
  using unmarkify::encoding::Encoding;
  static const std::vector<Engine> all = {
      {"decodeEntities", [](std::string& text) { unmarkify::markup::decodeEntities(text); }, referenceIn(Encoding::windows1252)},
      {"filing from the first reference", [](std::string& text) { unmarkify::markup::windows1252::decodeEntities(text, unmarkify::markup::windows1252::entityValue, unmarkify::markup::windows1252::Start::filing); },
       referenceIn(Encoding::windows1252)},
      {"decodeEntities in UTF-8", [](std::string& text) { unmarkify::markup::decodeEntities(text, Encoding::utf8); },
       referenceIn(Encoding::utf8)},
  };
  return all;
}

constexpr int kInputs = 3000;

TEST(EntityDecoder, DenseInputsMatchTheReference) {
  unmarkify::text::initFloatingPoint();
  for (const Engine& engine : engines()) {
    oracle::Random random(0x656E746974696573ULL);
    for (int i = 0; i < kInputs; ++i) {
      if (!agree(engine.decode, engine.judge, denseInput(random), std::string(engine.name) + ", input " + std::to_string(i))) {
        break;
      }
    }
  }
}

TEST(EntityDecoder, MadeUpValuesMatchTheLiteralLoop) {
  for (const Values& values : madeUpValues()) {
    for (const unmarkify::markup::windows1252::Start start : {unmarkify::markup::windows1252::Start::filing, unmarkify::markup::windows1252::Start::byWork}) {
      const Decode engine = [&](std::string& text) { unmarkify::markup::windows1252::decodeEntities(text, values.valueOf, start); };
      const Decode judge = [&](std::string& text) { oracle::windows1252::decodeEntities(text, values.valueOf); };
      oracle::Random random(0x76616C756573ULL);
      for (int i = 0; i < kInputs / 12; ++i) {
        const std::string origin = std::string(values.name) + ", " + (start == unmarkify::markup::windows1252::Start::filing ? "filing from the first reference" : "by work") + ", input " + std::to_string(i);
        if (!agree(engine, judge, denseInput(random), origin)) break;
      }
    }
  }
}

std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// Runs of "&" of every length up to 40, each closed by "x;".
std::string growingRuns() {
  std::string text;
  for (std::size_t i = 1; i <= 40; ++i) text += std::string(i, '&') + "x;";
  return text;
}

// 500 numeric references, most of them distinct, one prefix of another.
std::string numericReferences() {
  std::string text;
  for (int i = 0; i < 500; ++i) text += "&#" + std::to_string(i * 7 % 1000) + ";x";
  return text;
}

// Inputs long enough that the index of "&" bytes grows several levels deep and
// loses whole stretches at once, decoded with every "&" filed from the first
// reference on.
TEST(EntityDecoder, LargeDenseInputsMatchTheLiteralLoop) {
  oracle::Random random(0x6C61726765ULL);
  for (const Values& values : madeUpValues()) {
    std::string input;
    while (input.size() < 40000) input += denseInput(random);
    const Decode engine = [&](std::string& text) { unmarkify::markup::windows1252::decodeEntities(text, values.valueOf, unmarkify::markup::windows1252::Start::filing); };
    const Decode judge = [&](std::string& text) { oracle::windows1252::decodeEntities(text, values.valueOf); };
    std::string fast = input;
    std::string slow = input;
    engine(fast);
    judge(slow);
    // Too long to shrink quickly: report where the results part.
    std::size_t at = 0;
    while (at < fast.size() && at < slow.size() && fast[at] == slow[at]) ++at;
    EXPECT_TRUE(fast == slow) << values.name << ": from byte " << at << ", " << oracle::escaped(fast.substr(at, 40))
                              << " instead of " << oracle::escaped(slow.substr(at, 40));
  }
}

// Long inputs where one replacement rewrites or removes much of the text, or
// where the same reference recurs far apart.
TEST(EntityDecoder, LongRunsMatchTheReference) {
  unmarkify::text::initFloatingPoint();
  const std::vector<std::pair<const char*, std::string>> inputs = {
      {"&amp; repeated", repeated("&amp;", 400)},
      {"&amp;amp; repeated", repeated("&amp;amp;", 300)},
      {"& without ; repeated", repeated("a & b;c &x ", 300)},
      {"& runs closed by x;", growingRuns()},
      {"numeric references", numericReferences()},
      {"&#38; with and without ;", repeated("&#38;&#38amp;", 150)},
      {"a run of & before one reference", std::string(2000, '&') + "#38;" + std::string(2000, '&') + ";"},
  };
  for (const Engine& engine : engines()) {
    for (const auto& [name, input] : inputs) {
      EXPECT_TRUE(agree(engine.decode, engine.judge, input, std::string(engine.name) + ", " + name));
    }
  }
}

TEST(EntityDecoder, CorpusPagesMatchTheReference) {
  unmarkify::text::initFloatingPoint();
  const std::vector<oracle::Page> corpus = oracle::corpusPages();
  if (corpus.empty()) GTEST_SKIP() << "no corpus pages";
  int pages = 0;
  for (const auto& [name, page] : corpus) {
    // Whole pages are too long to shrink or to print: report where they part.
    for (const Engine& engine : engines()) {
      const std::string judge = decoded(engine.judge, page);
      const std::string result = decoded(engine.decode, page);
      if (result == judge) continue;
      std::size_t at = 0;
      while (at < result.size() && at < judge.size() && result[at] == judge[at]) ++at;
      ADD_FAILURE() << engine.name << " differs on " << name << " from byte " << at
                    << ": " << oracle::escaped(result.substr(at, 40)) << " instead of "
                    << oracle::escaped(judge.substr(at, 40));
    }
    ++pages;
  }
  EXPECT_GT(pages, 0);
}

}  // namespace
