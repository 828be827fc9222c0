// The command line as a Unix user meets it: the options, "--", the filter
// "-", and the help that says what the manual page says.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "markup/markup.hpp"
#include "plain/plain.hpp"
#include "run.hpp"
#include "scratch.hpp"

namespace {

using e2e::Options;
using e2e::Result;
using e2e::readFile;
using e2e::writeFile;
using Strings = std::vector<std::string>;

// Starts the two built programs as processes and checks what a user would see: exit status or
// signal, standard output, standard error and the files left behind. Each test gets a fixture with
// a scratch folder of its own, in which the programs run, so names on the command line are
// relative to it. The filter's output is held against what the same program writes for a file,
// made in a separate folder. Other expected texts are spelt out, and the last test compares the
// help with the manual page in the source tree.
struct Program {
  // Begins the program's messages and names its manual page. It is a plain pointer, so comparing
  // it by value needs a std::string on one side.
  const char* name;
  std::string path;
};
// The paths come from the build as macros, so the tests run the programs just built and not ones
// installed elsewhere.
const Program kUnmarkify{"unmarkify", UNMARKIFY_PROGRAM};
const Program kPlain{"unmarkify-plain", UNMARKIFY_PLAIN_PROGRAM};

// Holds a title, tags, named references, a numeric one and CRLF line ends, so the full and the
// plain stripper give different results for it.
const std::string kPage =
    "<html><head><title>Menu</title></head>\r\n"
    "<body><h1>Fish &amp; chips</h1><p>Hot &#38; salted &lt;today&gt;.</p></body></html>\r\n";

// GoogleTest builds a new fixture object for each test, so no test sees the files of another and
// the exact folder listings hold in any order of running.
class CommandLineTest : public ::testing::Test {
 protected:
  std::string at(const std::string& name) const { return scratch_ / name; }
  Result run(const Program& program, const Strings& arguments, const Options& options = {}) const {
    return e2e::run(program.path, arguments, scratch_.path(), options);
  }
  // What the file form writes for a content: the bytes of NAME.txt, or
  // nothing when it writes no file.
  std::string fileForm(const Program& program, const std::string& content) const {
    // A folder of its own keeps page.html and its result out of scratch_, which the filter test
    // expects to stay empty.
    e2e::Scratch folder;
    writeFile(folder / "page.html", content);
    e2e::run(program.path, {"page.html"}, folder.path());
    // An empty string stands both for an empty file and for no file, since the filter's output is
    // empty in either case.
    return e2e::exists(folder / "page.html.txt") ? readFile(folder / "page.html.txt") : "";
  }

  e2e::Scratch scratch_;
};

TEST_F(CommandLineTest, Options) {
  // Starts with a space because each row puts its program's name in front.
  const std::string version = std::string(" ") + UNMARKIFY_VERSION + "\n";
  // Options without a name are no error: the program reports zero files and ends with status 0.
  const std::string noNames = "0 files with tags stripped\n";
  struct Case {
    // A reference is enough, as the rows name only the two constants above, which outlive the
    // table.
    const Program& program;
    // Must hold at least one argument: the first one goes into the title of a failure.
    Strings arguments;
    int status;
    std::string out;  // the start of standard output
    std::string err;
  };
  // For example, usage("unmarkify", "invalid option '-x'") gives "unmarkify: invalid option '-x';
  // try 'unmarkify --help'" and a line end.
  const auto usage = [](const char* program, const std::string& what) {
    return std::string(program) + ": " + what + "; try '" + program + " --help'\n";
  };
  // Whether an encoding is valid depends on the mode: latin1 is refused for references but
  // accepted with --visible. The mode may come after the encoding, as in "--encoding=latin9
  // --main", so the value can be judged only once the options have been read. Letter case and a
  // leading space do not matter to a label, and "--he" shows that a long option may be shortened.
  const Case cases[] = {
      {kUnmarkify, {"--help"}, 0, "Usage: unmarkify [OPTION]... [NAME]...\n", ""},
      {kUnmarkify, {"-h"}, 0, "Usage: unmarkify [OPTION]... [NAME]...\n", ""},
      {kUnmarkify, {"--he"}, 0, "Usage: unmarkify [OPTION]... [NAME]...\n", ""},
      {kPlain, {"--help"}, 0, "Usage: unmarkify-plain [OPTION]... [NAME]...\n", ""},
      {kUnmarkify, {"--version"}, 0, "unmarkify" + version, ""},
      {kPlain, {"--version"}, 0, "unmarkify-plain" + version, ""},
      {kUnmarkify, {"--encoding=auto"}, 0, noNames, ""},
      {kUnmarkify, {"--encoding", "utf-8"}, 0, noNames, ""},
      {kUnmarkify, {"--encoding=Windows-1252"}, 0, noNames, ""},
      {kUnmarkify, {"--encoding=latin1"}, 2, "",
       usage("unmarkify", "invalid encoding 'latin1': auto, utf-8 or windows-1252")},
      {kUnmarkify, {"--encoding"}, 2, "", usage("unmarkify", "option '--encoding' needs a value")},
      {kUnmarkify, {"--visible", "--encoding=latin1"}, 0, noNames, ""},
      {kUnmarkify, {"--encoding= Shift_JIS", "--visible"}, 0, noNames, ""},
      {kUnmarkify, {"--visible", "--encoding=AUTO"}, 0, noNames, ""},
      {kUnmarkify, {"--main", "--encoding=sjis"}, 0, noNames, ""},
      {kUnmarkify, {"--encoding=latin9", "--main"}, 2, "",
       usage("unmarkify", "unknown encoding 'latin9': any label of the Encoding standard")},
      {kPlain, {"--main"}, 2, "", usage("unmarkify-plain", "invalid option '--main'")},
      {kUnmarkify, {"--encoding=latin9", "--visible"}, 2, "",
       usage("unmarkify", "unknown encoding 'latin9': any label of the Encoding standard")},
      {kPlain, {"--encoding=utf-8"}, 2, "",
       usage("unmarkify-plain", "invalid option '--encoding=utf-8'")},
      {kUnmarkify, {"-x", "page.html"}, 2, "", usage("unmarkify", "invalid option '-x'")},
      {kUnmarkify, {"--frobnicate"}, 2, "", usage("unmarkify", "invalid option '--frobnicate'")},
      {kUnmarkify, {"--version=2"}, 2, "", usage("unmarkify", "invalid option '--version=2'")},
      {kPlain, {"page.html", "-"}, 2, "", usage("unmarkify-plain", "'-' must be the only name")},
  };
  // Gives the rows that name page.html a real file, so the listing checked below would show a
  // page.html.txt if a refused command line had stripped it first.
  writeFile(at("page.html"), kPage);
  for (const Case& c : cases) {
    const std::string title = std::string(c.program.name) + " " + c.arguments.front();
    const Result result = run(c.program, c.arguments);
    EXPECT_EQ(result.status, c.status) << title;
    // Compares only as many bytes as the row gives, so a help row needs just its first line.
    EXPECT_EQ(result.out.substr(0, c.out.size()), c.out) << title;
    EXPECT_EQ(result.err, c.err) << title;
    // Nothing is read or written besides: no option strips a file.
    EXPECT_EQ(e2e::namesIn(scratch_.path()), Strings{"page.html"}) << title;
  }
}

// "--" ends the options, and so does the first name: a name may then begin
// with "-", "--help" and "-" included.
TEST_F(CommandLineTest, NamesThatBeginWithADash) {
  for (const char* name : {"-x.html", "--help", "-", "page.html"}) writeFile(at(name), kPage);
  // After "--" the name "--help" asks for no help and "-" is a file in the folder, not standard
  // input.
  const Result dashes = run(kUnmarkify, {"--encoding=auto", "--", "-x.html", "--help", "-"});
  EXPECT_EQ(dashes.status, 0);
  // The results are listed in the order of the arguments, each after one space, with .txt added to
  // the whole name.
  EXPECT_EQ(dashes.out, "3 files with tags stripped\n -x.html.txt\n --help.txt\n -.txt\n");
  EXPECT_EQ(readFile(at("--help.txt")), unmarkify::markup::stripMarkup(kPage));
  // There is no "--" here: page.html ends the options, so -x.html is a name and not an invalid
  // option.
  const Result afterAName = run(kPlain, {"page.html", "-x.html"});
  EXPECT_EQ(afterAName.status, 0);
  EXPECT_EQ(afterAName.out, "2 files with tags stripped\n page.html.txt\n -x.html.txt\n");
}

// Standard input to standard output, with the bytes that the file form
// writes, through a pipe or from a file, and nothing else written.
TEST_F(CommandLineTest, TheFilterWritesWhatTheFileFormWrites) {
  std::string large;
  // Stops at the first size of 8 MiB (8388608 bytes) or more, far beyond what a pipe holds at
  // once, so reading and writing take several steps. The number in each piece makes a lost,
  // repeated or misplaced stretch show.
  for (int i = 0; large.size() < (std::size_t{8} << 20); ++i) {
    large += kPage + "<p>page " + std::to_string(i) + " &eacute;&#x263A;</p><!-- x -->\t";
  }
  struct Case {
    const char* title;
    std::string input;
  };
  const Case cases[] = {
      {"a page", kPage},
      {"an empty input", ""},
      {"spaces only", "    "},
      {"a line end", "\r\n"},
      {"8 MB", large},
  };
  for (const Program& program : {kUnmarkify, kPlain}) {
    for (const Case& c : cases) {
      const std::string title = std::string(program.name) + ", " + c.title;
      const std::string expected = fileForm(program, c.input);
      Options piped;
      piped.input = &c.input;
      const Result fromPipe = run(program, {"-"}, piped);
      EXPECT_EQ(fromPipe.status, 0) << title;
      // EXPECT_TRUE on the comparison keeps a failure short: EXPECT_EQ would print both texts, up
      // to 8 MB each.
      EXPECT_TRUE(fromPipe.out == expected) << title << ": " << fromPipe.out.size() << " bytes";
      EXPECT_EQ(fromPipe.err, "") << title;

      // The input lies outside scratch_, so that folder must still be empty after the run.
      e2e::Scratch elsewhere;
      writeFile(elsewhere / "in", c.input);
      Options redirected;
      // A regular file as standard input has a size known beforehand, which a pipe has not, so
      // both kinds are tried with the same content.
      redirected.inputPath = elsewhere / "in";
      const Result fromFile = run(program, {"-"}, redirected);
      EXPECT_EQ(fromFile.status, 0) << title;
      EXPECT_TRUE(fromFile.out == expected) << title << ": " << fromFile.out.size() << " bytes";
      EXPECT_EQ(e2e::namesIn(scratch_.path()), Strings{}) << title << ": no file written";
    }
  }
}

TEST_F(CommandLineTest, TheFilterSaysWhatFailed) {
  writeFile(at("in"), kPage);
  Options full;
  full.inputPath = at("in");
  // On Linux this device opens normally and refuses each write with "no space left", so the
  // failure comes from writing and not from opening.
  full.outputPath = "/dev/full";
  const Result noRoom = run(kUnmarkify, {"-"}, full);
  EXPECT_EQ(noRoom.status, 1);
  EXPECT_EQ(noRoom.err, "unmarkify: standard output: No space left on device\n");

  Options folder;
  // A folder can be opened for reading but not read, so the error appears at the first read, under
  // the name of the stream.
  folder.inputPath = scratch_.path();
  const Result unreadable = run(kPlain, {"-"}, folder);
  EXPECT_EQ(unreadable.status, 1);
  EXPECT_EQ(unreadable.err, "unmarkify-plain: standard input: Is a directory\n");

  // A reader that has gone ends the filter as it ends any other: quietly,
  // by SIGPIPE.
  Options gone;
  gone.inputPath = at("in");
  // Writing to a pipe without a reader raises SIGPIPE, whose default action ends the process. The
  // test therefore looks at the signal and not at an exit status; a program that ignored the
  // signal would fail here.
  gone.outputToClosedPipe = true;
  const Result closed = run(kUnmarkify, {"-"}, gone);
  EXPECT_EQ(closed.signal, SIGPIPE);
  EXPECT_EQ(closed.err, "");
}

// The two readings of references as the help shows them, text piped in: ASCII
// is read as a browser reads it unless --encoding=windows-1252 asks for the
// Windows build's reading.
TEST_F(CommandLineTest, TheTwoReadingsOfReferences) {
  struct Case {
    std::string input;
    std::string asHtml;
    std::string asWindows;
  };
  // HTML's list has no name "D;", so that text stays, while the Windows reading removes the
  // reference. "&amp;amp;" is decoded once as HTML: the "&" it yields does not start a new
  // reference. The last two rows lack the ";", which HTML forgives for numbers and for old names
  // such as copy, and the Windows reading does not.
  const Case cases[] = {
      {"R&D; then", "R&D; then", "R then"},
      {"a &amp;amp; b", "a &amp; b", "a &; b"},
      {"&#65&#66", "AB", "&#65&#66"},
      {"&copy 2024", "\xC2\xA9 2024", "&copy 2024"},
  };
  for (const Case& c : cases) {
    Options piped;
    piped.input = &c.input;
    EXPECT_EQ(run(kUnmarkify, {"-"}, piped).out, c.asHtml) << c.input;
    EXPECT_EQ(run(kUnmarkify, {"--encoding=utf-8", "-"}, piped).out, c.asHtml) << c.input;
    EXPECT_EQ(run(kUnmarkify, {"--encoding=windows-1252", "-"}, piped).out, c.asWindows) << c.input;
  }
}

// The option lines of --help stand in the manual page too, word for word.
// --visible writes the visible text where the full stripper writes its
// bytes, file and filter alike, read as --encoding says or else as the page
// declares.
TEST_F(CommandLineTest, TheVisibleTextInFilesAndFromTheFilter) {
  writeFile(at("menu.html"), kPage);
  // Neither E9 nor EF forms valid UTF-8 here and no encoding is declared, so the page is read as
  // Windows-1252.
  writeFile(at("legacy.html"), "<p>caf\xE9</p><p>na\xEFve</p>");
  const Result files = run(kUnmarkify, {"--visible", "menu.html", "legacy.html", "gone.html"});
  EXPECT_EQ(files.status, 1);
  // The name that failed is not counted but keeps its place in the list as a bare ".txt"; the
  // other files are still written and the status becomes 1.
  EXPECT_EQ(files.out, "2 files with tags stripped\n menu.html.txt\n legacy.html.txt\n .txt\n");
  EXPECT_EQ(files.err, "unmarkify: gone.html: No such file or directory\n");
  // The title is not part of the visible text, and a blank line parts the heading from the
  // paragraph.
  EXPECT_EQ(readFile(at("menu.html.txt")), "Fish & chips\n\nHot & salted <today>.\n");
  EXPECT_EQ(readFile(at("legacy.html.txt")), "caf\xC3\xA9\n\nna\xC3\xAFve\n");

  const std::string legacy = "a<br>caf\xE9";
  Options piped;
  piped.input = &legacy;
  EXPECT_EQ(run(kUnmarkify, {"--visible", "-"}, piped).out, "a\ncaf\xC3\xA9\n");
  // Read as UTF-8 on request, the lone E9 is malformed and becomes U+FFFD, the bytes EF BF BD.
  EXPECT_EQ(run(kUnmarkify, {"--visible", "--encoding=utf-8", "-"}, piped).out, "a\ncaf\xEF\xBF\xBD\n");
  // The label names the page's encoding, over what the page declares.
  const std::string cyrillic = "<meta charset=koi8-r><p>\xF0\xD2\xC9\xD7\xC5\xD4";
  piped.input = &cyrillic;
  EXPECT_EQ(run(kUnmarkify, {"--visible", "-"}, piped).out, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\n");
  // The same six bytes give six other letters: F0 is a capital in KOI8-R and a small letter in
  // Windows-1251, so the output tells which encoding was used.
  EXPECT_EQ(run(kUnmarkify, {"--visible", "--encoding=cp1251", "-"}, piped).out,
            "\xD1\x80\xD0\xA2\xD0\x99\xD0\xA7\xD0\x95\xD0\xA4\n");
  piped.input = &legacy;
  // The plain program has no such option and must refuse it before it writes anything.
  const Result plain = run(kPlain, {"--visible", "-"}, piped);
  EXPECT_EQ(plain.status, 2);
  EXPECT_EQ(plain.out, "");
}

// --main writes the main content alone, in the visible text's form, file
// and filter alike.
TEST_F(CommandLineTest, TheMainContentInFilesAndFromTheFilter) {
  const std::string page =
      "<title>Chips</title><nav><a href=/>Home</a> <a href=/a>About</a></nav><main><h1>Chips</h1>"
      "<p>Chips are cut, fried twice and salted.</p><p>caf\xE9</p></main><footer>(c) 2027</footer>";
  // The links, the footer and the heading that repeats the title are gone; the byte E9 is read as
  // Windows-1252, since nothing else is declared.
  const std::string expected = "Chips are cut, fried twice and salted.\n\ncaf\xC3\xA9\n";
  writeFile(at("chips.html"), page);
  const Result files = run(kUnmarkify, {"--main", "chips.html"});
  EXPECT_EQ(files.status, 0);
  EXPECT_EQ(readFile(at("chips.html.txt")), expected);
  Options piped;
  piped.input = &page;
  EXPECT_EQ(run(kUnmarkify, {"--main", "-"}, piped).out, expected);
  EXPECT_EQ(run(kUnmarkify, {"--main", "--encoding=utf-8", "-"}, piped).out,
            "Chips are cut, fried twice and salted.\n\ncaf\xEF\xBF\xBD\n");
}

TEST_F(CommandLineTest, TheManualPageListsTheOptionsOfTheHelp) {
  for (const Program& program : {kUnmarkify, kPlain}) {
    const std::string help = run(program, {"--help"}).out;
    // Read from the source tree, so the test needs no installed manual.
    std::ifstream file(std::string(UNMARKIFY_SOURCE_DIR) + "/programs/man/" + program.name + ".1");
    std::stringstream page;
    page << file.rdbuf();
    // The page as man shows it, near enough: no font requests or changes,
    // "\-" as "-".
    std::string shown = std::regex_replace(page.str(), std::regex(R"(\\-)"), "-");
    // Drops font changes inside a line, such as \fB and \fR, which would otherwise split a name or
    // a meaning.
    shown = std::regex_replace(shown, std::regex(R"(\\f[BIRP])"), "");
    // Drops a request at the start of a line but keeps its text: ".B --help" becomes "--help".
    shown = std::regex_replace(shown, std::regex(R"(\n\.[A-Z]+ ?)"), "\n");
    // Matches an indented line of the help: first the names, parted by ", ", then spaces, then the
    // meaning up to the line end. The names are group 1 and the meaning is group 2, so "  -h,
    // --help  TEXT" gives "-h, --help" and "TEXT".
    const std::regex optionLine(R"(\n {2,6}((?:-[-a-z]*(?:=ENC)?(?:, )?)+) +(\S[^\n]*))");
    const std::regex optionName("-[-a-z]*(=ENC)?");
    // Without this count the test would pass if the pattern matched no line at all.
    int options = 0;
    for (std::sregex_iterator line(help.begin(), help.end(), optionLine), end; line != end;
         ++line) {
      ++options;
      // Copied to a named string because the iterator below keeps positions in it; a temporary
      // would be gone by its first step.
      const std::string names = (*line)[1];
      const std::string meaning = (*line)[2];
      for (std::sregex_iterator name(names.begin(), names.end(), optionName), none; name != none;
           ++name) {
        EXPECT_NE(shown.find(name->str()), std::string::npos)
            << program.name << ": " << name->str();
      }
      // The meaning is searched for as one stretch, so the manual must not break it across lines.
      EXPECT_NE(shown.find(meaning), std::string::npos) << program.name << ": " << meaning;
    }
    // A new option line in the help needs a new number here; std::string makes this a comparison
    // of text and not of pointers.
    EXPECT_EQ(options, program.name == std::string("unmarkify") ? 6 : 3) << help;
  }
}

}  // namespace
