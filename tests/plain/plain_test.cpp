// The in-place span remover: cases, and the fast scan against a byte-by-byte
// version on random texts.
#include "plain/plain.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using namespace std::string_literals;

// The scan as a state machine, one byte at a time.
std::string literalRemoveSpans(const std::string& t, char opening, char closing) {
  std::string out;
  bool inside = false;
  for (const char c : t) {
    if (inside) {
      if (c == closing) inside = false;
    } else if (c == opening) {
      inside = c != closing;  // an opening byte equal to the closing byte is a span of its own
    } else {
      out += c;
    }
  }
  return out;
}

std::string stripped(std::string t, char opening = '<', char closing = '>') {
  unmarkify::plain::removeSpansInPlace(t, opening, closing);
  return t;
}

TEST(PlainTest, TagSpans) {
  struct Case {
    std::string input, expected;
  };
  const Case cases[] = {
      {"a<b>c", "ac"},
      {"<>", ""},
      {"<", ""},
      {"x<", "x"},
      {"x<unclosed tag", "x"},          // an unclosed span runs to the end
      {"a>b", "a>b"},                   // a closing byte outside a span is text
      {">", ">"},
      {"<a<b>c>", "c>"},                // spans do not nest
      {"a <b> ", "a  "},                // nothing is trimmed
      {"<!-- x > y -->", " y -->"},     // a comment ends at its first ">"
      {"no tags at all\r\n", "no tags at all\r\n"},
      {"\0<\0>\0"s, "\0\0"s},
      {"\xFF<p>\xE9\r\n<br>", "\xFF\xE9\r\n"},
      {"<a><b><c>", ""},
      {"<a>x<b>y<c>z", "xyz"},
      {">>a<<b>>", ">>a>"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(stripped(c.input), c.expected);
  }
}

TEST(PlainTest, OtherBytePairs) {
  EXPECT_EQ(stripped("a[b]c]", '[', ']'), "ac]");
  EXPECT_EQ(stripped("a\0b\1c\1"s, '\0', '\1'), "ac\1");
  // An opening byte equal to the closing byte is a span of its own.
  EXPECT_EQ(stripped("a\"b\"c", '"', '"'), "abc");
  EXPECT_EQ(stripped("\"\"", '"', '"'), "");
}

TEST(PlainTest, MatchesLiteralScan) {
  std::mt19937 rng(4242);
  const std::string alphabet = "<>ab \0\xFF\r\n"s;
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<std::size_t> length(0, 200);
  for (int round = 0; round < 20000; ++round) {
    std::string input(length(rng), ' ');
    for (char& c : input) c = alphabet[pick(rng)];
    // Mostly "<" and ">", sometimes any pair from the alphabet, equal ones included.
    char opening = '<';
    char closing = '>';
    if (round % 4 == 0) {
      opening = alphabet[pick(rng)];
      closing = alphabet[pick(rng)];
    }
    ASSERT_EQ(stripped(input, opening, closing), literalRemoveSpans(input, opening, closing))
        << round << " " << static_cast<int>(opening) << " " << static_cast<int>(closing);
  }
}

TEST(PlainTest, LargeTextMatchesLiteralScan) {
  std::mt19937 rng(17);
  std::string input(std::size_t{1} << 20, 'x');
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> gap(0, 40);
  for (std::size_t i = 0; i < input.size(); i += static_cast<std::size_t>(gap(rng)) + 1) {
    input[i] = static_cast<char>(byte(rng) < 128 ? '<' : (byte(rng) < 128 ? '>' : byte(rng)));
  }
  EXPECT_EQ(stripped(input), literalRemoveSpans(input, '<', '>'));
}

}  // namespace
