// The 1-based text operations, the front end's and the literal model's:
// tables of cases for every operation, and the search, count, replace and
// field operations checked against literal byte-by-byte versions on random
// texts.
#include "tests/oracle/text_operations.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/oracle/support.hpp"

namespace {

using namespace std::string_literals;
using frontend::kMaxTextLength;

// --- Literal versions, written straight from the definition of a match -----

bool matchesAt(const std::string& t, std::int64_t p, const std::string& pattern) {
  const auto n = static_cast<std::int64_t>(t.size());
  const auto m = static_cast<std::int64_t>(pattern.size());
  // The last byte compared is at p + m - 1, so a pattern that would run past the end is refused
  // before any byte is read. "bc" at position 6 of a 6-byte text needs position 7 and fails here.
  if (p < 1 || p + m - 1 > n) return false;
  for (std::int64_t i = 0; i < m; ++i) {
    if (t[static_cast<std::size_t>(p - 1 + i)] != pattern[static_cast<std::size_t>(i)]) return false;
  }
  return true;
}

// Reference for findText, slow on purpose of clarity: it tries each candidate position with
// matchesAt. A positive start searches forward from there; a negative one counts from the end and
// searches backward for the last occurrence that ends at or before that place. The result is a
// 1-based position, or 0 for none.
std::int32_t literalFind(std::int32_t start, const std::string& t, const std::string& pattern) {
  const auto n = static_cast<std::int64_t>(t.size());
  const auto m = static_cast<std::int64_t>(pattern.size());
  if (n == 0 || start == 0) return 0;
  if (start > 0) {
    if (start > n) return 0;
    // An empty pattern matches where the search begins, provided that place lies inside the text;
    // the range check above must therefore come first.
    if (m == 0) return start;
    for (std::int64_t p = start; p <= n; ++p) {
      if (matchesAt(t, p, pattern)) return static_cast<std::int32_t>(p);
    }
    return 0;
  }
  // The limit is the last position an occurrence may cover, -1 being the final byte. In "abcabc" a
  // start of -2 gives 6 - 2 + 1 = 5.
  const std::int64_t limit = n + start + 1;
  if (limit < 1) return 0;
  if (m == 0) return static_cast<std::int32_t>(limit);
  // An occurrence ending at limit starts at limit - m + 1. For "bc" with limit 5 that is 4, so the
  // one at 5 is out of reach and the one at 2 is found. A pattern longer than the allowed stretch
  // starts below 1 and skips the loop.
  for (std::int64_t p = limit - m + 1; p >= 1; --p) {
    if (matchesAt(t, p, pattern)) return static_cast<std::int32_t>(p);
  }
  return 0;
}

// Positions of the non-overlapping occurrences, scanned from the front.
std::vector<std::int64_t> literalOccurrences(const std::string& t, const std::string& pattern) {
  std::vector<std::int64_t> found;
  // Without this return an empty pattern would match with a step of 0 and the loop below would not
  // end.
  if (pattern.empty()) return found;
  for (std::int64_t p = 1; p <= static_cast<std::int64_t>(t.size());) {
    if (matchesAt(t, p, pattern)) {
      found.push_back(p);
      // Stepping over the whole match keeps occurrences apart: "aa" in "aaaaa" is found at 1 and
      // 3, and the single byte left at 5 is too short.
      p += static_cast<std::int64_t>(pattern.size());
    } else {
      ++p;
    }
  }
  return found;
}

// Reference for replaceAll. The positions come from the unchanged input, so inserted bytes can't
// form new matches: "aa" to "a" turns "aaaa" into "aa", not "a".
std::string literalReplace(const std::string& pattern, const std::string& replacement, const std::string& t) {
  std::string out;
  std::size_t from = 0;
  for (const std::int64_t p : literalOccurrences(t, pattern)) {
    out += t.substr(from, static_cast<std::size_t>(p - 1) - from);
    out += replacement;
    // From here on, from is the index of the first input byte not yet copied.
    from = static_cast<std::size_t>(p - 1) + pattern.size();
  }
  // When the last occurrence ends the text, from equals its size; substr accepts that and returns
  // an empty string.
  return out + t.substr(from);
}

// Reference for fieldCount and fieldAt. Each occurrence closes one field and the remainder is
// added afterwards, so the result holds at least one field, even for an empty text, and one more
// than the number of occurrences.
std::vector<std::string> literalFields(const std::string& t, const std::string& delimiter) {
  std::vector<std::string> fields;
  std::size_t from = 0;
  for (const std::int64_t p : literalOccurrences(t, delimiter)) {
    fields.push_back(t.substr(from, static_cast<std::size_t>(p - 1) - from));
    from = static_cast<std::size_t>(p - 1) + delimiter.size();
  }
  fields.push_back(t.substr(from));
  return fields;
}

// Random texts over a small alphabet, so that matches are frequent, with NUL
// and a high byte among the letters.
std::string randomText(std::mt19937& rng, std::size_t maxLength) {
  // The s suffix takes the literal's full length, so the alphabet has four bytes; a conversion
  // from a plain literal would end at the NUL and leave only two.
  static const std::string alphabet = "ab\0\xFF"s;
  // A fixed seed repeats the same texts with one standard library, but the distributions may map
  // the generator's numbers differently in another.
  std::uniform_int_distribution<std::size_t> length(0, maxLength);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::string t(length(rng), ' ');
  for (char& c : t) c = alphabet[pick(rng)];
  return t;
}

// --- charsOf and numberText ------------------------------------------------

TEST(TextTest, CharsOfTakesTheLowByte) {
  EXPECT_EQ(oracle::charsOf({0}), "\0"s);
  // 321 is 256 + 65, and -191 in the next line is -256 + 65, so both leave 65, the letter A.
  EXPECT_EQ(oracle::charsOf({321}), "A");
  EXPECT_EQ(oracle::charsOf({-191}), "A");
  EXPECT_EQ(oracle::charsOf({-2}), "\xFE");
  EXPECT_EQ(oracle::charsOf({65, -1, 66}), "AB");  // -1 adds no byte
  EXPECT_EQ(oracle::charsOf({-1}), "");
  EXPECT_EQ(oracle::charsOf({34, 32, 34}), "\" \"");
  // The low byte of -257 is 0xFF, which shows that only the exact value -1 is skipped, not every
  // number whose low byte is 0xFF.
  EXPECT_EQ(oracle::charsOf({255, 256, -257}), "\xFF\0\xFF"s);
}

TEST(TextTest, NumberText) {
  EXPECT_EQ(frontend::numberText(0), "0");
  EXPECT_EQ(frontend::numberText(3), "3");
  EXPECT_EQ(frontend::numberText(2147483647), "2147483647");
  EXPECT_EQ(frontend::numberText(-5), "-5");
  // This value needs more than 32 bits, so it fails if the number is narrowed on the way.
  EXPECT_EQ(frontend::numberText(999999999999999), "999999999999999");
  // The smallest 64-bit value has no positive counterpart, so a conversion that simply negates its
  // argument would overflow here.
  EXPECT_EQ(frontend::numberText(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

// --- lengthOf, concat, bytesOf ---------------------------------------------

TEST(TextTest, LengthCountsEveryByte) {
  EXPECT_EQ(oracle::lengthOf(""), 0);
  EXPECT_EQ(oracle::lengthOf("\0"s), 1);
  EXPECT_EQ(oracle::lengthOf("a\0b\xFF"s), 4);
}

TEST(TextTest, ConcatKeepsNulBytes) {
  // Both NULs sit at the seam, where treating either operand as a C string would lose bytes.
  EXPECT_EQ(oracle::concat("a\0"s, "\0b"s), "a\0\0b"s);
  EXPECT_EQ(oracle::concat("", ""), "");
  EXPECT_EQ(oracle::concat("ab", ""), "ab");
}

TEST(TextTest, BytesOfWritesIntoTheVariable) {
  std::string variable = "abc";
  auto bytes = oracle::bytesOf(variable);
  // An assertion rather than an expectation: with a wrong size the writes below could fall outside
  // the span.
  ASSERT_EQ(bytes.size(), 3u);
  bytes[0] = 'X';
  bytes[2] = '\0';
  // The changes show up in the string itself, so the span refers to its storage and is not a copy.
  // The NUL written last doesn't shorten the text.
  EXPECT_EQ(variable, "Xb\0"s);
  std::string empty;
  EXPECT_TRUE(oracle::bytesOf(empty).empty());
}

// --- textCompare -------------------------------------------------------------

TEST(TextTest, CompareIsByteWiseUnsigned) {
  struct Case {
    std::string a, b;
    std::strong_ordering expected;
  };
  const Case cases[] = {
      {"#", "#", std::strong_ordering::equal},
      {"a", "ab", std::strong_ordering::less},
      {"ab", "a", std::strong_ordering::greater},
      {"\x80", "a", std::strong_ordering::greater},  // bytes are unsigned
      {"B", "a", std::strong_ordering::less},        // no case folding
      {"", "", std::strong_ordering::equal},
      {"", "\0"s, std::strong_ordering::less},
      {"a\0b"s, "a\0c"s, std::strong_ordering::less},  // NUL is no terminator
      {"\xFF", "\xFE", std::strong_ordering::greater},
  };
  for (const auto& c : cases) {
    // The operands are escaped for the failure message, since NUL and high bytes would otherwise
    // be unreadable or cut it off.
    SCOPED_TRACE(oracle::escaped(c.a) + " vs " + oracle::escaped(c.b));
    EXPECT_EQ(oracle::textCompare(c.a, c.b), c.expected);
  }
}

// --- spaces, midText, deleteRange, overwriteAt -------------------------------

TEST(TextTest, Spaces) {
  EXPECT_EQ(oracle::spaces(0), "");
  EXPECT_EQ(oracle::spaces(-3), "");
  EXPECT_EQ(oracle::spaces(3), "   ");
}

TEST(TextTest, MidText) {
  struct Case {
    std::string t;
    std::int32_t start, length;
    std::string expected;
  };
  // Negative starts count from the end: -1 is "c", and -3 is the first byte of "abc". A start of 0
  // or beyond either end gives the empty text, while a length that is too large is clipped. The
  // rows with extreme values catch arithmetic on start and length that overflows 32 bits.
  const Case cases[] = {
      {"abcdef", 3, 2, "cd"},
      {"abc", 2, 10, "bc"},
      {"abc", 4, 1, ""},
      {"abc", 1, 0, ""},
      {"abc", 0, 2, ""},
      {"abc", -1, 5, "c"},
      {"abc", -3, 2, "ab"},  // -n is the first byte
      {"abc", -4, 2, ""},    // before the first byte
      {"abc", 2, -1, "bc"},  // a negative length takes the rest
      {"abc", -2, -7, "bc"},
      {"abc", 1, kMaxTextLength, "abc"},
      {"abc", kMaxTextLength, 1, ""},
      {"abc", INT32_MIN, 1, ""},
      {"", 1, 1, ""},
      {"a\0b"s, 2, 1, "\0"s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(oracle::escaped(c.t) + " " + std::to_string(c.start) + " " + std::to_string(c.length));
    EXPECT_EQ(oracle::midText(c.t, c.start, c.length), c.expected);
  }
}

TEST(TextTest, DeleteRange) {
  struct Case {
    std::string t;
    std::int32_t start, count;
    std::string expected;
  };
  // Besides ordinary and clipped ranges, the rows hold the cases that must return the text
  // unchanged. Unlike midText, a negative start is out of range here, and a negative count deletes
  // nothing instead of taking the rest.
  const Case cases[] = {
      {"abcdef", 2, 3, "aef"},
      {"abc", 2, 10, "a"},
      {"abc", 4, 1, "abc"},
      {"abc", 0, 1, "abc"},
      {"abc", 1, 0, "abc"},
      {"abc", -1, 1, "abc"},  // no counting from the end here
      {"abc", 1, -1, "abc"},
      {"abc", 1, 3, ""},
      {"abc", 3, kMaxTextLength, "ab"},  // start + count passes the integer range
      {"", 1, 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(oracle::escaped(c.t) + " " + std::to_string(c.start) + " " + std::to_string(c.count));
    EXPECT_EQ(oracle::deleteRange(c.t, c.start, c.count), c.expected);
  }
}

TEST(TextTest, OverwriteAtKeepsTheLength) {
  struct Case {
    std::string variable;
    std::int32_t start;
    std::uint32_t maxLength;
    std::string replacement, expected;
  };
  // Far longer than any replacement in the table, so in rows using it the copy is bounded by the
  // replacement and the room left in the variable.
  const std::uint32_t noLimit = 2147483647;
  // In the second row "WXYZ" offers 4 bytes but only 3 - 2 + 1 = 2 fit, giving "aWX". The NUL row
  // splits its expected literal before "c", because c is a hex digit and would otherwise be read
  // as part of the \xFF escape.
  const Case cases[] = {
      {"abcdef", 3, noLimit, "XY", "abXYef"},
      {"abc", 2, noLimit, "WXYZ", "aWX"},
      {"abc", 4, noLimit, "X", "abc"},
      {"abc", 0, noLimit, "X", "abc"},
      {"abc", -1, noLimit, "X", "abc"},
      {"abcdef", 2, 2, "WXYZ", "aWXdef"},   // maxLength limits the copy
      {"abcdef", 2, 0, "WXYZ", "abcdef"},
      {"abcdef", 2, 0xFFFFFFFFu, "WX", "aWXdef"},  // compared as unsigned: no limit
      {"abc", 1, noLimit, "", "abc"},
      {"", 1, noLimit, "X", ""},
      {"a\0c"s, 1, noLimit, "\0\xFF"s, "\0\xFF"s "c"},
      {"abcdef", 3, noLimit, "   ", "ab   f"},  // blanking a range in place
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(oracle::escaped(c.variable) + " " + std::to_string(c.start) + " " + oracle::escaped(c.replacement));
    // The operation writes in place, so it gets a copy and the constant row stays intact.
    std::string variable = c.variable;
    oracle::overwriteAt(variable, c.start, c.maxLength, c.replacement);
    EXPECT_EQ(variable, c.expected);
  }
}

TEST(TextTest, OverwriteAtWithItself) {
  std::string variable = "abcd";
  // Source and target overlap: "abc" from the front is copied to positions 2 to 4 of the same
  // buffer. A plain forward byte loop would read bytes it had just written and produce "aaaa".
  oracle::overwriteAt(variable, 2, 2147483647, variable);
  EXPECT_EQ(variable, "aabc");
}

// --- trimming and case mapping -----------------------------------------------

TEST(TextTest, TrimOnlySpaces) {
  struct Case {
    std::string t, leading, trailing;
  };
  // Tab, CR, LF, NUL and 0xA0 stop the trimming just like letters do. In the first row the leading
  // trim halts at the tab, though a space-like byte follows the spaces. The row of blanks alone
  // must become empty on both sides.
  const Case cases[] = {
      {"  \ta ", "\ta ", "  \ta"},
      {" a\r\n ", "a\r\n ", " a\r\n"},
      {"   ", "", ""},
      {"", "", ""},
      {"a", "a", "a"},
      {"\0 "s, "\0 "s, "\0"s},
      {"\xA0 x \xA0", "\xA0 x \xA0", "\xA0 x \xA0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(oracle::escaped(c.t));
    EXPECT_EQ(oracle::trimLeadingSpaces(c.t), c.leading);
    EXPECT_EQ(oracle::trimTrailingSpaces(c.t), c.trailing);
  }
}

TEST(TextTest, CaseMappingOfEveryByte) {
  // Upper-case byte and its lower-case partner beside ASCII.
  const std::vector<std::pair<int, int>> pairs = {{0x80, 0x87}, {0x8E, 0x84}, {0x8F, 0x86}, {0x90, 0x82},
                                                  {0x99, 0x94}, {0x9A, 0x81}, {0xA5, 0xA4}};
  std::string all(256, '\0');
  std::string lower(256, '\0');
  std::string upper(256, '\0');
  // Position b holds byte b. The expected strings start with the ASCII rule alone, a shift of 32
  // for letters, and leave the other bytes as they are.
  for (int b = 0; b < 256; ++b) {
    all[static_cast<std::size_t>(b)] = static_cast<char>(b);
    lower[static_cast<std::size_t>(b)] = static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b);
    upper[static_cast<std::size_t>(b)] = static_cast<char>(b >= 'a' && b <= 'z' ? b - 32 : b);
  }
  // The pairs overwrite their entries in both directions: for {0x80, 0x87}, lower[0x80] becomes
  // 0x87 and upper[0x87] becomes 0x80. High bytes outside the pairs keep mapping to themselves.
  for (const auto& [up, low] : pairs) {
    lower[static_cast<std::size_t>(up)] = static_cast<char>(low);
    upper[static_cast<std::size_t>(low)] = static_cast<char>(up);
  }
  // One comparison covers all 256 values. Since byte 0 comes first, a mapping that stopped at NUL
  // would fail at once.
  EXPECT_EQ(oracle::toLower(all), lower);
  EXPECT_EQ(oracle::toUpper(all), upper);
  // 0xE4 is in no pair and must stay, while 0x84 beside it changes to 0x8E.
  EXPECT_EQ(oracle::toUpper("\x61\x84\xE4"), "\x41\x8E\xE4");
  EXPECT_EQ(oracle::toLower("\xC4\x9A"), "\xC4\x81");
  EXPECT_EQ(oracle::toUpper(""), "");
}

// --- findText ----------------------------------------------------------------

TEST(TextTest, FindText) {
  struct Case {
    std::int32_t start;
    std::string t, pattern;
    std::int32_t expected;
  };
  // A positive start bounds where an occurrence begins; a negative one bounds where it ends. Hence
  // "bc" in "abcabc" is found at 5 from -1 but at 2 from -2. From -5 only positions 1 and 2 are
  // open, and "bc" at 2 would need 3. Empty patterns return the resolved start when it is inside
  // the text, and 0 otherwise.
  const Case cases[] = {
      {1, "abcabc", "bc", 2},
      {3, "abcabc", "bc", 5},
      {6, "abcabc", "bc", 0},  // the occurrence would run past the end
      {7, "abcabc", "c", 0},
      {-1, "C:\\a\\b.htm", "\\", 5},
      {-1, "b.htm", "\\", 0},
      {-2, "abcabc", "bc", 2},  // the occurrence at 5 ends at 6, beyond 5
      {-1, "abcabc", "bc", 5},
      {-5, "abcabc", "bc", 0},  // searches 1..2 only
      {-6, "abcabc", "a", 1},
      {-7, "abcabc", "a", 0},
      {-1, "abc", "abc", 1},
      {-1, "abc", "abcd", 0},
      {0, "abc", "a", 0},
      {3, "abc", "", 3},
      {4, "abc", "", 0},
      {-1, "abc", "", 3},
      {-3, "abc", "", 1},
      {-4, "abc", "", 0},
      {1, "", "", 0},
      {-1, "", "a", 0},
      {1, "\0"s, "\0"s, 1},
      {1, "aab", "ab", 2},  // a failed partial match must not skip the real one
      {1, "ab\0ab\0"s, "b\0"s, 2},
      {-1, "ab\0ab\0"s, "\0a"s, 3},
      {1, "\xFF\xFE", "\xFE", 2},
      {INT32_MIN, "abc", "a", 0},
      {kMaxTextLength, "abc", "a", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " " + oracle::escaped(c.t) + " " + oracle::escaped(c.pattern));
    EXPECT_EQ(oracle::findText(c.start, c.t, c.pattern), c.expected);
  }
}

TEST(TextTest, FindTextMatchesLiteralSearch) {
  std::mt19937 rng(20240601);
  for (int round = 0; round < 3000; ++round) {
    const std::string t = randomText(rng, 24);
    // Lengths from 0 to 4 bring in empty patterns and, with short texts, patterns longer than the
    // text.
    const std::string pattern = randomText(rng, 4);
    const auto n = static_cast<std::int32_t>(t.size());
    // The range passes both ends by two positions and includes 0, so each text also meets starts
    // that must find nothing. A text of 24 bytes is searched from 53 starts.
    for (std::int32_t start = -n - 2; start <= n + 2; ++start) {
      ASSERT_EQ(oracle::findText(start, t, pattern), literalFind(start, t, pattern))
          << start << " " << oracle::escaped(t) << " " << oracle::escaped(pattern);
    }
  }
}

// --- countOccurrences, extractBefore, remainAfter ----------------------------

TEST(TextTest, CountOccurrences) {
  struct Case {
    std::string t, pattern;
    std::int32_t expected;
  };
  // Matches consume their bytes: "aaaaa" holds "aa" at 1 and 3, hence 2, where overlapping
  // counting would give 4. An empty pattern counts 0 instead of matching between bytes.
  const Case cases[] = {
      {"aaaa", "aa", 2}, {"aaaaa", "aa", 2}, {"abc", "", 0},   {"", "a", 0},
      {"a", "ab", 0},    {"abab", "ab", 2},  {"\0\0\0"s, "\0"s, 3}, {"aba", "aba", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(oracle::escaped(c.t) + " " + oracle::escaped(c.pattern));
    EXPECT_EQ(oracle::countOccurrences(c.t, c.pattern), c.expected);
  }
}

TEST(TextTest, ExtractBeforeAndRemainAfter) {
  struct Case {
    std::string t, delimiter, before, after;
  };
  // The two functions differ when nothing is found: extractBefore returns the whole text,
  // remainAfter the empty one. Only the first occurrence cuts, so "x::y::z" leaves "y::z" with its
  // second delimiter in place.
  const Case cases[] = {
      {"a\0b"s, "\0"s, "a", "b"},
      {"ab", "\0"s, "ab", ""},
      {"a\0"s, "\0"s, "a", ""},  // the occurrence ends the text
      {"\0a"s, "\0"s, "", "a"},  // the occurrence starts it
      {"ab", "", "ab", ""},
      {"", "x", "", ""},
      {"x::y::z", "::", "x", "y::z"},
      {"a\0\0b"s, "\0\0"s, "a", "b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(oracle::escaped(c.t) + " " + oracle::escaped(c.delimiter));
    EXPECT_EQ(oracle::extractBefore(c.t, c.delimiter), c.before);
    EXPECT_EQ(oracle::remainAfter(c.t, c.delimiter), c.after);
  }
}

// --- replaceAll --------------------------------------------------------------

TEST(TextTest, ReplaceAll) {
  struct Case {
    std::string pattern, replacement, variable, expected;
  };
  // Growing, shrinking and equal-length replacements are each covered, as these change how far
  // later bytes move. "aba" with "a" to "aa" becomes "aabaa": the inserted letters are not
  // replaced in turn.
  const Case cases[] = {
      {"<", "\r\n<", "x<y<z", "x\r\n<y\r\n<z"},
      {"<he", "<me", "<HEAD>", "<HEAD>"},  // matching is exact
      {"", "x", "abc", "abc"},
      {"aa", "a", "aaaa", "aa"},        // inserted bytes are not searched again
      {"a", "aa", "aba", "aabaa"},
      {"a", "", "banana", "bnn"},
      {"abc", "x", "ab", "ab"},         // shorter than the pattern
      {"x", "y", "", ""},
      {"\0"s, " ", "a\0b\0"s, "a b "},
      {"abc", "XYZ", "abcabc", "XYZXYZ"},
      {"q", "z", "abc", "abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(oracle::escaped(c.pattern) + " " + oracle::escaped(c.replacement) + " " + oracle::escaped(c.variable));
    std::string variable = c.variable;
    oracle::replaceAll(c.pattern, c.replacement, variable);
    EXPECT_EQ(variable, c.expected);
  }
}

TEST(TextTest, ReplaceAllWithItsOwnVariable) {
  std::string variable = "ab";
  // Pattern, replacement and target are one object, so the call must not disturb the first two
  // before it has finished reading them.
  oracle::replaceAll(variable, variable, variable);
  EXPECT_EQ(variable, "ab");
  variable = "aa";
  std::string pattern = "a";
  // Here the replacement is the target. Each of the two letters becomes the original "aa", giving
  // four; reading the replacement after a partial update would give a different length.
  oracle::replaceAll(pattern, variable, variable);
  EXPECT_EQ(variable, "aaaa");
}

TEST(TextTest, ReplaceAllMatchesLiteralReplacement) {
  std::mt19937 rng(7);
  for (int round = 0; round < 20000; ++round) {
    const std::string original = randomText(rng, 40);
    const std::string pattern = randomText(rng, 3);
    const std::string replacement = randomText(rng, 4);
    std::string variable = original;
    oracle::replaceAll(pattern, replacement, variable);
    // An empty pattern replaces nothing, so the original is the expected text.
    const std::string expected = pattern.empty() ? original : literalReplace(pattern, replacement, original);
    ASSERT_EQ(variable, expected) << oracle::escaped(pattern) << " " << oracle::escaped(replacement) << " " << oracle::escaped(original);
    // The same random pair also checks the count against the reference positions; for an empty
    // pattern both sides are 0.
    ASSERT_EQ(oracle::countOccurrences(original, pattern),
              static_cast<std::int32_t>(literalOccurrences(original, pattern).size()));
  }
}

TEST(TextTest, ReplaceAllPastTheLimitThrowsAndKeepsTheVariable) {
  // 2^20 occurrences each growing by 2^11 bytes: 2^31 bytes more, one past the
  // limit. The length is known before anything is built.
  std::string variable(std::size_t{1} << 20, 'a');
  // One byte longer than the growth wanted, because each replacement also removes the single "a"
  // it matches.
  const std::string replacement((std::size_t{1} << 11) + 1, 'b');
  EXPECT_THROW(oracle::replaceAll("a", replacement, variable), std::length_error);
  // The failed call must leave the contents as they were, not just report the error.
  EXPECT_EQ(variable, std::string(std::size_t{1} << 20, 'a'));
}

// --- fieldCount and fieldAt --------------------------------------------------

TEST(TextTest, Fields) {
  struct Case {
    std::string t, delimiter;
    std::int32_t index;
    std::string expected;
  };
  // "a,b,,c," has four delimiters and so five fields, the third and fifth empty. Index -2 becomes
  // -2 + 5 + 1 = 4, which is "c"; -6 becomes 0 and is out of range. Field 5 and the nonexistent
  // field 6 both read as empty, so only fieldCount can tell them apart.
  const Case cases[] = {
      {"a,b,,c,", ",", 1, "a"},
      {"a,b,,c,", ",", 2, "b"},
      {"a,b,,c,", ",", 3, ""},
      {"a,b,,c,", ",", 4, "c"},
      {"a,b,,c,", ",", 5, ""},
      {"a,b,,c,", ",", 6, ""},
      {"a,b,,c,", ",", 0, ""},
      {"a,b,,c,", ",", -2, "c"},
      {"a,b,,c,", ",", -5, "a"},
      {"a,b,,c,", ",", -6, ""},
      {"a,b", ",", -1, "b"},
      {" a , b", ",", 2, " b"},
      {"", ";", 1, ""},
      {"a::b:c", "::", 2, "b:c"},
      {"\"x\",\"y\"", ",", 1, "\"x\""},  // raw: quotes stay
      {",a", ",", 1, ""},
      {"aaa", "aa", 2, "a"},  // occurrences do not overlap
      {"a\0b\0"s, "\0"s, 2, "b"},
      {"abc", "x", 1, "abc"},
      {"abc", "x", 2, ""},
      {"abc", ",", INT32_MIN, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(oracle::escaped(c.t) + " " + oracle::escaped(c.delimiter) + " " + std::to_string(c.index));
    EXPECT_EQ(oracle::fieldAt(c.t, c.delimiter, c.index), c.expected);
  }
  EXPECT_EQ(oracle::fieldCount("a,b,,c,", ","), 5);
  EXPECT_EQ(oracle::fieldCount("", ";"), 1);
  EXPECT_EQ(oracle::fieldCount("a::b:c", "::"), 2);
}

TEST(TextTest, FieldsMatchLiteralSplit) {
  std::mt19937 rng(99);
  for (int round = 0; round < 3000; ++round) {
    const std::string t = randomText(rng, 20);
    std::string delimiter = randomText(rng, 2);
    // A delimiter of at least one byte sends each lookup through the search, not the shortcut for
    // an empty delimiter.
    if (delimiter.empty()) delimiter = "a";
    const std::vector<std::string> fields = literalFields(t, delimiter);
    const auto count = static_cast<std::int32_t>(fields.size());
    ASSERT_EQ(oracle::fieldCount(t, delimiter), count) << oracle::escaped(t) << " " << oracle::escaped(delimiter);
    // Three of these indexes name no field: 0 and one step beyond either end. For them expected
    // stays empty.
    for (std::int32_t index = -count - 1; index <= count + 1; ++index) {
      std::string expected;
      if (index >= 1 && index <= count) expected = fields[static_cast<std::size_t>(index - 1)];
      // Index -1 maps to the last element and -count to element 0. With 5 fields, -2 selects
      // element 3, the fourth field.
      if (index <= -1 && index >= -count) expected = fields[static_cast<std::size_t>(count + index)];
      ASSERT_EQ(oracle::fieldAt(t, delimiter, index), expected)
          << oracle::escaped(t) << " " << oracle::escaped(delimiter) << " " << index;
    }
  }
}

}  // namespace
