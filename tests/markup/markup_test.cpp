// The tables of the markup stripper, and long inputs whose result is known,
// where the literal reference would take too long.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <set>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "markup/references/windows1252/entity_table.hpp"
#include "markup/markup.hpp"
#include "markup/steps.hpp"
#include "tests/oracle/support.hpp"

namespace {

// A row's ending: its name without the base letter.
std::string_view endingOf(const unmarkify::markup::windows1252::EntityRow& row) { return row.name.substr(1); }

TEST(EntityTable, GroupsFollowTheTwentyTwoEndings) {
  const char* const expected[] = {"acute;", "grave;", "tilde;", "circ;", "uml;", "cedil;", "slash;", "ring;",
                                  "Elig;",  "elig;",  "zlig;",  "TH;",   "th;",  "HORN;",  "horn;",  "eg;",
                                  "opy;",   "t;",     "mp;",    "rade;", "bsp;", "uot;"};
  std::vector<std::string_view> endings;
  for (const auto& row : unmarkify::markup::windows1252::entityRows) {
    if (endings.empty() || endings.back() != endingOf(row)) endings.push_back(endingOf(row));
  }
  ASSERT_EQ(endings.size(), std::size(expected));
  for (std::size_t i = 0; i < endings.size(); ++i) EXPECT_EQ(endings[i], expected[i]) << "group " << i + 1;
}

TEST(EntityTable, RowsFormGroupsOfDistinctLetters) {
  std::set<std::string_view> closedGroups;
  std::set<char> lettersOfGroup;
  for (std::size_t row = 0; row < unmarkify::markup::windows1252::entityRows.size(); ++row) {
    const std::string_view group = endingOf(unmarkify::markup::windows1252::entityRows[row]);
    if (row > 0 && group != endingOf(unmarkify::markup::windows1252::entityRows[row - 1])) {
      closedGroups.insert(endingOf(unmarkify::markup::windows1252::entityRows[row - 1]));
      lettersOfGroup.clear();
    }
    EXPECT_FALSE(closedGroups.count(group)) << "row " << row + 1 << " is apart from its group";
    EXPECT_TRUE(lettersOfGroup.insert(unmarkify::markup::windows1252::entityRows[row].name[0]).second) << "row " << row + 1;
  }
}

TEST(EntityTable, LookupRunsOnPastTheGroup) {
  struct Case {
    char first;
    const char* name;
    std::optional<char> expected;
  };
  const Case cases[] = {
      {'g', "t;", '>'},              // the second row of its group
      {'y', "circ;", '\xFF'},        // "yuml;", in the group after
      {'q', "acute;", '"'},          // "quot;", the very last row
      {'a', "t;", '&'},              // "amp;", the group after "lt;" and "gt;"
      {'Y', "circ;", std::nullopt},  // no later row
      {'a', "cute;", std::nullopt},  // no such ending
      {'a', "mp", std::nullopt},     // endings carry their ";"
      {'A', "MP;", std::nullopt},    // endings are matched exactly
  };
  for (const Case& c : cases) {
    EXPECT_EQ(unmarkify::markup::windows1252::namedEntity(c.first, c.name), c.expected) << c.first << c.name;
  }
}

// Repeats a piece.
std::string times(const std::string& piece, std::size_t count) {
  std::string out;
  out.reserve(piece.size() * count);
  for (std::size_t i = 0; i < count; ++i) out += piece;
  return out;
}

std::string joined(std::initializer_list<std::string> pieces) {
  std::string out;
  for (const std::string& piece : pieces) out += piece;
  return out;
}

template <typename InPlace>
std::string applied(InPlace step, std::string text) {
  step(text);
  return text;
}

TEST(MarkupLongInputs, ResultsKnownWithoutTheReference) {
  constexpr std::size_t kMany = 200000;
  struct Case {
    const char* what;
    std::string got;
    std::string expected;
  };
  const Case cases[] = {
      {"blanks after one <", unmarkify::markup::stripMarkup(joined({"x<", std::string(kMany, ' '), "p>y"})), "x y"},
      {"&nbsp; after one <", unmarkify::markup::stripMarkup(joined({"x<", times("&nbsp;", kMany), "p>y"})), "x y"},
      {"many comments", unmarkify::markup::stripMarkup(times("a<!--b-->", kMany)), joined({times("a ", kMany - 1), "a"})},
      // The space before each "<" keeps a deletion from completing an
      // opening: one tag runs from the first "<!" past the comment to the
      // first ">" after it.
      {"openings around a comment",
       unmarkify::markup::stripMarkup(joined({"a", times("<!", kMany), "<!--x-->", times("--y-->", kMany), "b"})),
       joined({"a ", times("--y-->", kMany - 1), "b"})},
      {"many hidden elements", unmarkify::markup::stripMarkup(times("<Style>s</STYLE>x", kMany)), joined({times("x ", kMany - 1), "x"})},
      {"a long run of spaces", applied(unmarkify::markup::applyBlankRules, joined({"a", std::string(kMany, ' '), "b"})), "a b"},
      {"a long run of line breaks", applied(unmarkify::markup::applyBlankRules, joined({"a", times("\r\n \r\n", kMany), "b"})),
       "a\r\n\r\nb"},
      {"a long run of blanks", applied(unmarkify::markup::collapseBlanks, joined({" ", times("\r\n ", kMany), "b"})), "b"},
      {"one unclosed tag", unmarkify::markup::removeSpans(joined({"a", times("<b", kMany)}), '<', '>'), "a"},
      {"many tags", unmarkify::markup::stripMarkup(joined({times("<br>", kMany), "x"})), "x"},
  };
  for (const Case& c : cases) {
    // Whole texts this long would drown a failure report: compare their
    // lengths and their first bytes, escaped.
    EXPECT_EQ(c.got.size(), c.expected.size()) << c.what;
    EXPECT_EQ(oracle::escaped(c.got.substr(0, 100)), oracle::escaped(c.expected.substr(0, 100))) << c.what;
    EXPECT_TRUE(c.got == c.expected) << c.what;
  }
}

}  // namespace
