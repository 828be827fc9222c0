// The batch driver through a fake platform: which names it takes, what it
// opens, reads and writes, and the exact report it shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "fake_platform.hpp"
#include "frontend/driver.hpp"
#include "frontend/strings.hpp"

namespace {

using Strings = std::vector<std::string>;

// The brackets make the step's work visible in what is written: they show where the content began
// and ended, even if it is all white space, and that the step ran exactly once.
std::string bracketed(std::string& content) { return "[" + content + "]"; }

// A step that cannot get its storage for one page, as the engines say it.
std::string refusingPageB(std::string& content) {
  // The content picks the failing page, so a test can place the failure between two pages that
  // succeed.
  if (content == "page b") throw std::bad_alloc();
  return bracketed(content);
}

// A step that rewrites the content in place and hands it over.
std::string reversedInPlace(std::string& content) {
  // Assigning from an iterator range builds a string from the range first, so reading the content
  // backwards while replacing it still gives the whole reversal: "abc" becomes "cba".
  content.assign(content.rbegin(), content.rend());
  // The parameter is an lvalue reference, so without the move the return would copy the content.
  // The caller must not count on what remains in it.
  return std::move(content);
}

// Tests share one fake platform. A test fills in its command tail or arguments, matches and files,
// calls run, and then reads back what the driver asked of the platform. The setup has to come
// before run, because the whole batch happens inside that call.
class DriverTest : public ::testing::Test {
 protected:
  // Replaces the whole fake, recorded calls as well as inputs. The table tests call it again by
  // hand for each case, since the framework calls it just once per test.
  void SetUp() override { fake::platform() = {}; }
  static fake::Platform& system() { return fake::platform(); }
  static std::int32_t run(frontend::StripStep strip = bracketed) {
    return frontend::runBatch(strip);
  }
};

// No matches are set up, so no name is found, but the lookups still record how the tail was cut.
// The expected entries show the rule: the three bytes quote, space, quote divide two names, and
// other quotes are dropped. With two spaces between the quotes there is no divider, so one entry
// remains with both spaces in it.
TEST_F(DriverTest, NamesFromTheCommandTail) {
  struct Case {
    const char* title;
    std::string tail;
    Strings entries;
  };
  const Case cases[] = {
      {"two quoted names", R"("a.htm" "b.htm")", {"a.htm", "b.htm"}},
      {"three quoted names", R"("x" "y" "z")", {"x", "y", "z"}},
      {"unquoted names are one entry", "a.htm b.htm", {"a.htm b.htm"}},
      {"two spaces between quoted names: one entry", R"("a.htm"  "b.htm")", {"a.htm  b.htm"}},
      {"a quoted name with spaces", R"("my page.htm")", {"my page.htm"}},
      {"an unquoted name with spaces", "my page.htm", {"my page.htm"}},
      {"an empty quoted name first: nothing", R"("" "b.htm")", {}},
      {"an empty name ends the list", R"("a" "" "c")", {"a"}},
      {"later names lose leading spaces only", R"("a" "  b " "c")", {"a", "b ", "c"}},
      {"the first name keeps its spaces", R"("  a " "b")", {"  a ", "b"}},
      {"trailing spaces of the list go once a name is taken", R"("a" "b  ")", {"a", "b"}},
      {"spaces alone after a name are nothing", R"("a" "   ")", {"a"}},
      {"a lone name keeps trailing spaces", "a.htm  ", {"a.htm  "}},
      {"stray quotes are dropped", R"(a"b.htm")", {"ab.htm"}},
      {"only quotes", "\"\"", {}},
      {"a leading tab stays in the name", "\ta.htm", {"\ta.htm"}},
  };
  for (const Case& c : cases) {
    SetUp();
    system().commandTail = c.tail;
    run();
    EXPECT_EQ(system().lookups, c.entries) << c.title;
    // Holds for the cases without entries too: a tail of nothing but quotes yields no name and
    // still doesn't lead to the prompt.
    EXPECT_EQ(system().prompt, "") << c.title;
  }
}

// Compares the driver's cutting with a second implementation in the fake over random tails. The
// fixed seed makes a failing tail come up again on the next run.
TEST_F(DriverTest, NameListCutsLikeTheLiteralLoop) {
  std::mt19937 random(20240611);
  // Space and quote stand in here twice, so each is drawn in two of six cases, which makes the
  // divider and its near misses frequent.
  const std::string alphabet = "ab \" \"";
  for (int i = 0; i < 20000; ++i) {
    // The length runs from 1 to 24. It is never 0, because an empty tail leads to the prompt
    // instead of the list.
    std::string tail(random() % 24 + 1, ' ');
    for (char& byte : tail) byte = alphabet[random() % alphabet.size()];
    SetUp();
    system().commandTail = tail;
    run();
    // Stops at the first difference, and the brackets make leading and trailing spaces of the tail
    // visible.
    ASSERT_EQ(system().lookups, fake::literalEntries(tail)) << '[' << tail << ']';
  }
}

TEST_F(DriverTest, UpperCasesTheCommandTailWhenThePlatformSaysSo) {
  struct Case {
    const char* title;
    std::string tail;
    Strings entries;
    std::string report;
  };
  const Case cases[] = {
      {"two quoted names",
       R"("c:\web\a.htm" "c:\b.htm")",
       {R"(C:\WEB\A.HTM)", R"(C:\B.HTM)"},
       "0 files with tags stripped\r C:\\WEB\\a.htm.txt\r C:\\b.htm.txt"},
      {"the same names unquoted",
       R"(c:\web\a.htm c:\b.htm)",
       {R"(C:\WEB\A.HTM C:\B.HTM)"},
       "0 files with tags stripped\r C:\\WEB\\A.HTM C:\\.txt"},
  };
  for (const Case& c : cases) {
    SetUp();
    system().upperCased = true;
    system().separator = '\\';
    // The keys are in upper case, so a name looked up before the case change would find no match
    // and the first report would differ.
    system().matches = {{R"(C:\WEB\A.HTM)", "a.htm"}, {R"(C:\B.HTM)", "b.htm"}};
    system().commandTail = c.tail;
    run();
    EXPECT_EQ(system().lookups, c.entries) << c.title;
    EXPECT_EQ(system().message, c.report) << c.title;
  }
}

TEST_F(DriverTest, KeepsTheCaseOfNamesWhenThePlatformDoesNotUpperCase) {
  system().commandTail = R"("Dir/Page.HTM")";
  run();
  EXPECT_EQ(system().lookups, Strings{"Dir/Page.HTM"});
}

// The tail stays empty, which is what brings up the prompt. Its text is compared byte for byte,
// including the two carriage returns in a row.
TEST_F(DriverTest, PromptsWhenNoNamesAreGiven) {
  system().promptAnswer = "Page.htm";
  system().upperCased = true;  // typed names keep their case all the same
  run();
  EXPECT_EQ(system().prompt,
            "File from which to strip HTML / SGML tags\r\r (you can also \"drag and drop\" one or "
            "more filenames onto this program)");
  EXPECT_EQ(system().promptCaption, "Unmarkify");
  EXPECT_EQ(system().promptDefault, "");
  EXPECT_EQ(system().promptX, -1);
  EXPECT_EQ(system().promptY, -1);
  EXPECT_EQ(system().lookups, Strings{"Page.htm"});
}

// The answer is cut like a command tail: quote, space, quote divides it into two names, and the
// space inside the second name stays.
TEST_F(DriverTest, TypedNamesGoThroughTheSameQuoteHandling) {
  system().promptAnswer = R"("a.htm" "b c.htm")";
  run();
  EXPECT_EQ(system().lookups, (Strings{"a.htm", "b c.htm"}));
}

// The prompt's answer is left empty, which stands for a cancelled prompt. The full list of calls
// shows that there was no lookup and no open, yet the report still appears, with a count of 0.
TEST_F(DriverTest, CancelledPromptTouchesNoFile) {
  run();
  EXPECT_EQ(system().calls, (Strings{"prompt", "message"}));
  EXPECT_EQ(system().message, "0 files with tags stripped");
  EXPECT_EQ(system().messageCaption, "Unmarkify");
}

// The directory part runs up to and including the last separator, and the match is put behind it:
// "dir/sub/x*.htm" with the match "x1.htm" opens "dir/sub/x1.htm". Without a match the directory
// part stands alone, and it is empty if the name has no separator. No file has any content here,
// so the count is 0 throughout.
TEST_F(DriverTest, DirectoryPartAndOutputName) {
  struct Case {
    const char* title;
    char separator;
    std::string name;
    std::string match;
    std::string opened;      // the name opened for input
    std::string reportLine;  // after CR and a space
  };
  const Case cases[] = {
      {"wildcard in a subdirectory", '/', "dir/sub/x*.htm", "x1.htm", "dir/sub/x1.htm",
       "dir/sub/x1.htm.txt"},
      {"name in the current directory", '/', "page.htm", "page.htm", "page.htm", "page.htm.txt"},
      {"a directory stands for its first file", '/', "dir/", "first.htm", "dir/first.htm",
       "dir/first.htm.txt"},
      {"absolute name", '/', "/abs/p.htm", "p.htm", "/abs/p.htm", "/abs/p.htm.txt"},
      {"missing in a directory: the directory part alone", '/', "dir/none.htm", "", "dir/",
       "dir/.txt"},
      {"missing without a directory: nothing at all", '/', "none.htm", "", "", ".txt"},
      {"a backslash is no separator here", '/', "a\\b.htm", "", "", ".txt"},
      {"backslash separator", '\\', "C:\\web\\a.htm", "a.htm", "C:\\web\\a.htm",
       "C:\\web\\a.htm.txt"},
      {"a slash is no separator there", '\\', "dir/none.htm", "", "", ".txt"},
      {"the last separator counts", '/', "a/b/c/", "", "a/b/c/", "a/b/c/.txt"},
  };
  for (const Case& c : cases) {
    SetUp();
    system().separator = c.separator;
    system().commandTail = c.name;
    // Indexing the map would create an entry, so a case without a match must skip this to stay a
    // failed lookup.
    if (!c.match.empty()) system().matches[c.name] = c.match;
    run();
    EXPECT_EQ(system().lookups, Strings{c.name}) << c.title;
    // Call 0 is the lookup and call 1 the open. The open is expected even after a failed lookup,
    // with the bare directory part or an empty name.
    EXPECT_EQ(system().calls.at(1), "openInput " + c.opened + " 1") << c.title;
    EXPECT_EQ(system().message, "0 files with tags stripped\r " + c.reportLine) << c.title;
  }
}

// Blank means empty or made up of the space byte alone. A line end, tab, NUL or no-break space
// byte is content, and such a page is stripped and written whole, with its outer spaces.
TEST_F(DriverTest, OnlyContentOfSpacesIsLeftAlone) {
  struct Case {
    const char* title;
    std::string content;
    bool stripped;
  };
  const Case cases[] = {
      {"empty", "", false},
      {"one space", " ", false},
      {"spaces", "      ", false},
      {"CR LF", "\r\n", true},
      {"a tab among spaces", " \t ", true},
      {"a NUL byte", std::string(1, '\0'), true},
      {"no-break space byte", "\xA0", true},
      {"text among spaces", "  x  ", true},
  };
  for (const Case& c : cases) {
    SetUp();
    system().commandTail = "p.htm";
    system().matches["p.htm"] = "p.htm";
    system().files["p.htm"] = c.content;
    run();
    if (c.stripped) {
      EXPECT_EQ(system().message, "1 files with tags stripped\r p.htm.txt") << c.title;
      EXPECT_EQ(system().written["p.htm.txt"], "[" + c.content + "]") << c.title;
    } else {
      EXPECT_EQ(system().message, "0 files with tags stripped\r p.htm.txt") << c.title;
      // Uses count because indexing would add the very entry whose absence is being checked.
      EXPECT_EQ(system().written.count("p.htm.txt"), 0u) << c.title;
      EXPECT_EQ(system().calls.back(), "message") << c.title;
      // The input's close comes right before the report, so no output was opened for a blank page.
      EXPECT_EQ(system().calls.at(system().calls.size() - 2), "close 1") << c.title;
    }
  }
}

// Three entries give three report lines but a count of 1: the first has no match and is listed by
// its directory part, the second is blank, and the third is stripped.
TEST_F(DriverTest, ReportListsEveryEntryAndCountsTheStrippedOnes) {
  system().commandTail = R"("dir/none.htm" "blank.htm" "page.htm")";
  system().matches = {{"blank.htm", "blank.htm"}, {"page.htm", "page.htm"}};
  system().files = {{"blank.htm", "   "}, {"page.htm", "<p>x"}};
  run();
  EXPECT_EQ(system().message,
            "1 files with tags stripped\r dir/.txt\r blank.htm.txt\r page.htm.txt");
  EXPECT_EQ(system().messageCaption, "Unmarkify");
  EXPECT_EQ(system().written, (std::map<std::string, std::string>{{"page.htm.txt", "[<p>x]"}}));
}

// Pins the full order of calls. The input is closed before the output is opened, the read asks for
// exactly the length just reported (3 and 1), and the blank page ends after its close. The report
// comes once, after the last name.
TEST_F(DriverTest, CallsForAStrippedAndABlankFileInOrder) {
  system().commandTail = R"("p.htm" "b.htm")";
  system().matches = {{"p.htm", "p.htm"}, {"b.htm", "b.htm"}};
  system().files = {{"p.htm", "abc"}, {"b.htm", " "}};
  run();
  EXPECT_EQ(system().calls, (Strings{"lookup p.htm", "openInput p.htm 1", "fileLength 1",
                                     "readBytes 1 3", "close 1", "openOutput p.htm.txt 2",
                                     "write 2 [abc]", "close 2", "lookup b.htm",
                                     "openInput b.htm 1", "fileLength 1", "readBytes 1 1",
                                     "close 1", "message"}));
}

// The fake reports a length of its own for the file, so no large content is needed. 2147483647,
// which is 2^31 - 1, is the last length that is read; one byte more is refused.
TEST_F(DriverTest, FilesOf2GiBOrMoreReadAsEmptyWithoutAReadCall) {
  struct Case {
    std::int64_t length;
    bool read;
  };
  const Case cases[] = {
      {2147483647, true},
      {2147483648, false},
      {4294967296 + 3, false},  // would be 3 if cut to 32 bits
  };
  for (const Case& c : cases) {
    SetUp();
    system().commandTail = "big.htm";
    system().matches["big.htm"] = "big.htm";
    system().files["big.htm"] = "abc";
    system().lengths["big.htm"] = c.length;
    run();
    const std::string readCall = "readBytes 1 " + std::to_string(c.length);
    EXPECT_EQ(std::count(system().calls.begin(), system().calls.end(), readCall), c.read ? 1 : 0)
        << c.length;
    // The count also covers a length cut to 32 bits. 4294967299 would become 3, and the read would
    // then be "readBytes 1 3", which the search above does not look for; but "abc" would be
    // stripped and counted as 1 instead of 0.
    EXPECT_EQ(system().message, std::string(c.read ? "1" : "0") +
                                    " files with tags stripped\r big.htm.txt")
        << c.length;
  }
}

// Each kind of failure beside a page that is stripped and one that is blank:
// the failed name is listed, not counted, and reported once with the reason
// the platform gave; the batch goes on and the exit code says that one failed.
TEST_F(DriverTest, FailuresAreListedReportedAndNotCounted) {
  struct Case {
    const char* title;
    std::string name;
    std::string failure;  // as reported: "NAME: REASON"
  };
  // The name in the failure tells which side went wrong: lookup, open and size failures carry the
  // input's name, while create and write failures carry the output's, with ".txt".
  const Case cases[] = {
      {"no match: the name as given", "dir/gone*.htm", "dir/gone*.htm: no match"},
      {"an input that cannot be opened", "dir/locked.htm",
       "dir/locked.htm: cannot open dir/locked.htm"},
      {"2 GiB or more", "dir/big.htm", "dir/big.htm: file too large"},
      {"an output that cannot be created", "dir/ro.htm",
       "dir/ro.htm.txt: cannot create dir/ro.htm.txt"},
      {"an output written in part", "dir/full.htm", "dir/full.htm.txt: disk full"},
  };
  for (const Case& c : cases) {
    SetUp();
    system().commandTail = "\"page.htm\" \"" + c.name + "\" \"blank.htm\"";
    // Names are matched both bare and under "dir/", so the wildcard name is the one without a
    // match. "dir/locked.htm" is matched but has no entry in files, which makes its open fail.
    for (const char* name : {"page.htm", "blank.htm", "locked.htm", "big.htm", "ro.htm",
                             "full.htm"}) {
      system().matches[name] = name;
      system().matches[std::string("dir/") + name] = name;
    }
    system().files = {{"page.htm", "abc"}, {"blank.htm", "  "}, {"dir/big.htm", "abc"},
                      {"dir/ro.htm", "abc"}, {"dir/full.htm", "abcd"}};
    system().lengths["dir/big.htm"] = 2147483648;
    system().unwritable.insert("dir/ro.htm.txt");
    system().shortWrites.insert("dir/full.htm.txt");
    EXPECT_EQ(run(), 1) << c.title;
    EXPECT_TRUE(system().exitFailed) << c.title;
    // Comparing the whole list also shows that the failure was reported once and that the blank
    // page was not reported as one.
    EXPECT_EQ(system().failures, Strings{c.failure}) << c.title;
    // Of these names just the one without a match contains a star, and it is listed by its
    // directory part as "dir/.txt". The others are listed in full.
    const std::string listed = c.name.find('*') != std::string::npos ? "dir/" : c.name;
    EXPECT_EQ(system().message, "1 files with tags stripped\r page.htm.txt\r " + listed +
                                    ".txt\r blank.htm.txt")
        << c.title;
    EXPECT_EQ(system().written["page.htm.txt"], "[abc]") << c.title;
  }
}

// A blank page is not counted as stripped, but it is no failure either, so the exit code stays 0.
TEST_F(DriverTest, ARunWithoutFailuresExitsWithZero) {
  system().commandTail = R"("p.htm" "b.htm")";
  system().matches = {{"p.htm", "p.htm"}, {"b.htm", "b.htm"}};
  system().files = {{"p.htm", "abc"}, {"b.htm", " "}};
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(system().exitFailed);
  EXPECT_TRUE(system().failures.empty());
}

// The step empties or leaves behind its argument as it likes, so the driver has to write the
// returned text: "abc" must arrive as "cba".
TEST_F(DriverTest, WritesWhatAnInPlaceStepLeavesInTheContent) {
  system().commandTail = "p.htm";
  system().matches["p.htm"] = "p.htm";
  system().files["p.htm"] = "abc";
  run(reversedInPlace);
  EXPECT_EQ(system().written["p.htm.txt"], "cba");
}

// Names that come one to an argument are taken byte for byte: no quote
// handling, no trimming, no case change, and an empty one is a failed name
// that ends nothing.
TEST_F(DriverTest, ArgumentsAreNamesAsGiven) {
  // Each name would be changed by the rules for a command tail: the second contains the divider
  // quote, space, quote, and the empty fifth one would end the list.
  const Strings names = {"say \"hi\".htm", "a\" \"b", " lead", "trail ", "", "Up.htm", "*"};
  system().arguments = names;
  system().upperCased = true;  // only a command line is upper-cased
  run();
  EXPECT_EQ(system().lookups, names);
  EXPECT_EQ(system().prompt, "");
  // Nothing matches, so all seven names fail. Index 4 is the empty name, which leaves nothing
  // before the colon in its failure.
  EXPECT_EQ(system().failures.size(), names.size());
  EXPECT_EQ(system().failures.at(4), ": no match");
}

// An empty list that was given differs from arguments left unset, as in the prompt tests. The
// answer is filled in so that a prompt, if it came, would show up as further calls and another
// report line.
TEST_F(DriverTest, NoArgumentsPromptsButAnEmptyListDoesNot) {
  system().arguments = Strings{};
  system().promptAnswer = "p.htm";
  run();
  EXPECT_EQ(system().calls, Strings{"message"});
  EXPECT_EQ(system().message, "0 files with tags stripped");
}

// A strip that cannot get its storage: listed, not counted, said under the
// page's name, and no output opened, so an old one stays as it was; the
// batch goes on.
TEST_F(DriverTest, AStripWithoutStorageIsAFailure) {
  system().commandTail = R"("a.htm" "b.htm" "c.htm")";
  system().matches = {{"a.htm", "a.htm"}, {"b.htm", "b.htm"}, {"c.htm", "c.htm"}};
  system().files = {{"a.htm", "page a"}, {"b.htm", "page b"}, {"c.htm", "page c"}};
  EXPECT_EQ(run(refusingPageB), 1);
  EXPECT_EQ(system().failures, Strings{"b.htm: no memory"});
  // The failed page keeps its place in the list: three names, two of them counted.
  EXPECT_EQ(system().message, "2 files with tags stripped\r a.htm.txt\r b.htm.txt\r c.htm.txt");
  EXPECT_EQ(std::count(system().calls.begin(), system().calls.end(), "openOutput b.htm.txt 2"), 0);
  EXPECT_EQ(system().written, (std::map<std::string, std::string>{{"a.htm.txt", "[page a]"},
                                                                   {"c.htm.txt", "[page c]"}}));
}

// The driver's own texts without storage (the names it builds from a long
// one): the same failure under the name as given, the files it opened closed,
// and the batch goes on.
TEST_F(DriverTest, NamesWithoutStorageAreAFailure) {
  // At 27 bytes the name is longer than the 15 or 22 that common standard libraries keep inside a
  // string object, so the names built from it need the heap.
  const std::string longName = "a page with a long name.htm";
  system().arguments = Strings{longName, "c.htm"};
  system().matches = {{longName, longName}, {"c.htm", "c.htm"}};
  system().files = {{longName, "page b"}, {"c.htm", "page c"}};
  system().exhaustedAfterLookup = longName;
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(system().failures, Strings{longName + ": no memory"});
  // Unlike the other failures, this name is missing from the report itself; it appears in the
  // failures alone, and the count covers just the second page.
  EXPECT_EQ(system().message, "1 files with tags stripped\r c.htm.txt");
  EXPECT_EQ(system().written, (std::map<std::string, std::string>{{"c.htm.txt", "[page c]"}}));
}

// Repeated names are not merged: the page is read and written again, counted again and listed
// again.
TEST_F(DriverTest, SameNameTwiceIsProcessedTwice) {
  system().commandTail = R"("p.htm" "p.htm")";
  system().matches["p.htm"] = "p.htm";
  system().files["p.htm"] = "abc";
  run();
  EXPECT_EQ(system().lookups, (Strings{"p.htm", "p.htm"}));
  // Counts the write calls, because the map of written files holds one entry per name and could
  // not show the second write.
  EXPECT_EQ(std::count(system().calls.begin(), system().calls.end(), "write 2 [abc]"), 2);
  EXPECT_EQ(system().message, "2 files with tags stripped\r p.htm.txt\r p.htm.txt");
}

}  // namespace
