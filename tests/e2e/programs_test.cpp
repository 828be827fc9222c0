// Both programs run as processes in scratch folders: the files they write,
// the report's exact bytes, the prompt through a pipe and on a terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "markup/markup.hpp"
#include "plain/plain.hpp"
#include "run.hpp"
#include "scratch.hpp"

namespace {

using e2e::Options;
using e2e::Result;
using e2e::exists;
using e2e::readFile;
using e2e::writeFile;
using Strings = std::vector<std::string>;

// Runs the two built programs as child processes in a scratch folder and compares exit code, both
// output streams and the files left behind with exact expectations. A test writes its pages
// through at(), calls unmarkify(), which runs the program with that folder as its working
// directory, and then reads the Result and the folder. The expected text of a page mostly comes
// from calling the strippers in this process, so what is checked there is how the programs find,
// read, write and report files. Terminal runs go through runOnTerminal(), where standard output
// and standard error arrive as one stream.
const std::string kUnmarkify = UNMARKIFY_PROGRAM;
const std::string kUnmarkifyPlain = UNMARKIFY_PLAIN_PROGRAM;
// Bounds the reading loop of runOnTerminal() only; the wait for the child after it has its own
// limit in waitFor().
constexpr auto kTimeLimit = std::chrono::seconds(30);

// Holds what separates the two strippers: a style body, character references and a <br>, with CR
// LF line ends that must come through.
const std::string kPage =
    "<html><head><title>Title</title><style>p{}</style></head>\r\n"
    "<body><h1>Fish &amp; chips</h1>\r\n<p>Hot,<br>salted &lt;and&gt; fresh.</p></body></html>\r\n";

std::string stripped(const std::string& content) { return unmarkify::markup::stripMarkup(content); }

// Takes its argument by value because the removal works in place: the caller's text, often kPage,
// stays as it was.
std::string plainStripped(std::string content) {
  unmarkify::plain::removeSpansInPlace(content, '<', '>');
  return content;
}

// Runs the program on a pseudo-terminal (standard input, output and error),
// types `typed` once a prompt is up, and returns all it showed, line ends as
// "\n".
Result runOnTerminal(const std::string& program, const std::string& folder,
                     const std::string& typed, Strings arguments = {}) {
  // The array is built before the fork, so the child has nothing to allocate. execv() wants
  // pointers to non-const char, hence the cast.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  // By reference, because argv keeps pointers into these strings: pointers into a loop copy would
  // dangle after each round.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  int terminal = -1;
  // The child gets the terminal's other end as its three standard streams, the parent the
  // controlling end in `terminal`.
  const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) {
    // _exit() rather than exit(): the child is a copy of the test process, and exit() would flush
    // its buffered output a second time and run its exit handlers.
    if (::chdir(folder.c_str()) != 0) _exit(127);
    ::execv(program.c_str(), argv.data());
    _exit(127);
  }
  Result result;
  if (child < 0) {
    // Lets the caller skip the test instead of failing it.
    result.started = false;  // no pseudo-terminal to be had here
    return result;
  }
  std::string shown;
  bool typedYet = false;
  const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd ready{terminal, POLLIN, 0};
    // Waits 50 ms at most, so a silent program cannot keep the loop from looking at the deadline;
    // a timeout or an interrupted poll just goes round again.
    if (::poll(&ready, 1, 50) <= 0) continue;
    char buffer[4096];
    const ssize_t got = ::read(terminal, buffer, sizeof buffer);
    if (got <= 0) break;  // EIO once the program has gone
    shown.append(buffer, static_cast<std::size_t>(got));
    // Searches all the text so far, not just the last piece, since the prompt may arrive split
    // over two reads. A program that shows no prompt is never typed to.
    if (!typedYet && shown.find("> ") != std::string::npos) {
      typedYet = ::write(terminal, typed.data(), typed.size()) == static_cast<ssize_t>(typed.size());
    }
  }
  // Must come before the close: closing the controlling end hangs up the terminal, and a program
  // still running would be ended by the signal instead of by itself.
  result.status = e2e::waitFor(child);
  ::close(terminal);
  // The terminal turns each "\n" written into "\r\n"; erasing one character at the match drops the
  // CR, so "a\r\nb" becomes "a\nb".
  for (std::size_t at; (at = shown.find("\r\n")) != std::string::npos;) shown.erase(at, 1);
  // Messages and report are both in here, in the order they were written; `err` stays empty for a
  // terminal run.
  result.out = shown;
  return result;
}

// GoogleTest makes a new fixture object for each test, so each has its own empty folder and no
// test sees another's files.
class ProgramsTest : public ::testing::Test {
 protected:
  std::string at(const std::string& name) const { return scratch_ / name; }
  // The names reach the program without a shell, so wildcards, quotes and spaces are the program's
  // to interpret. Relative names resolve in the scratch folder.
  Result unmarkify(const Strings& names, const Options& options = {}) const {
    return e2e::run(kUnmarkify, names, scratch_.path(), options);
  }

  e2e::Scratch scratch_;
};

TEST_F(ProgramsTest, TwoNamesInOneRun) {
  writeFile(at("a.html"), kPage);
  writeFile(at("b.htm"), "<b>bold</b> text");
  const Result result = unmarkify({"a.html", "b.htm"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "2 files with tags stripped\n a.html.txt\n b.htm.txt\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(readFile(at("a.html.txt")), stripped(kPage));
  EXPECT_EQ(readFile(at("b.htm.txt")), stripped("<b>bold</b> text"));
}

// By default each file decides: one that is UTF-8 throughout gets its
// references in UTF-8, a legacy one (here Windows-1252 bytes) in the same
// Windows-1252 bytes as the rest of its text, in one run.
TEST_F(ProgramsTest, EachFileGetsReferencesInItsOwnEncoding) {
  writeFile(at("new.html"), "<p>Caf\xC3\xA9 &eacute; &mdash; &#x2019;</p>");
  // A lone E9 followed by a space is not valid UTF-8, which makes this the legacy file of the two.
  writeFile(at("old.html"), "<p>Caf\xE9 &eacute; &mdash; &#233;</p>");
  const Result result = unmarkify({"new.html", "old.html"});
  EXPECT_EQ(result.out, "2 files with tags stripped\n new.html.txt\n old.html.txt\n");
  EXPECT_EQ(readFile(at("new.html.txt")), "Caf\xC3\xA9 \xC3\xA9 \xE2\x80\x94 \xE2\x80\x99");
  EXPECT_EQ(readFile(at("old.html.txt")), "Caf\xE9 \xE9 \xE9");
}

TEST_F(ProgramsTest, NamesKeepTheirSpacesAndCase) {
  writeFile(at("My Page.HTML"), kPage);
  const Result result = unmarkify({"My Page.HTML"});
  // The report says "files" for a count of one as well.
  EXPECT_EQ(result.out, "1 files with tags stripped\n My Page.HTML.txt\n");
  EXPECT_EQ(readFile(at("My Page.HTML.txt")), stripped(kPage));
}

TEST_F(ProgramsTest, NamesWithDirectoriesWriteBesideTheirFile) {
  ASSERT_EQ(::mkdir(at("sub").c_str(), 0777), 0);
  writeFile(at("sub/p.html"), kPage);
  const std::string absolute = at("sub/p.html");
  // The same file under two names: it is stripped twice, the second run over the same output, and
  // counted twice. The report repeats each name as it was given.
  const Result result = unmarkify({"sub/p.html", absolute});
  EXPECT_EQ(result.out, "2 files with tags stripped\n sub/p.html.txt\n " + absolute + ".txt\n");
  EXPECT_EQ(readFile(at("sub/p.html.txt")), stripped(kPage));
}

TEST_F(ProgramsTest, AWildcardTakesTheFirstMatchOnly) {
  for (const char* name : {"p1.html", "p2.html", "p3.html"}) writeFile(at(name), kPage);
  writeFile(at("other.htm"), kPage);
  std::string first;
  // Which match comes first depends on the file system, so the expected name is taken from the
  // listing itself, before the run adds a file to the folder.
  for (const std::string& name : e2e::namesInListingOrder(scratch_.path())) {
    // True when the name starts with "p", which leaves other.htm out.
    if (name.rfind("p", 0) == 0) {
      first = name;
      break;
    }
  }
  const Result result = unmarkify({"p*.html"});
  EXPECT_EQ(result.out, "1 files with tags stripped\n " + first + ".txt\n");
  // The four inputs and a single output; sorted because namesIn() gives its names sorted.
  Strings expected{"other.htm", "p1.html", "p2.html", "p3.html", first + ".txt"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(e2e::namesIn(scratch_.path()), expected);
}

TEST_F(ProgramsTest, ADirectoryWithATrailingSlashGivesItsFirstPlainFile) {
  ASSERT_EQ(::mkdir(at("sub").c_str(), 0777), 0);
  ASSERT_EQ(::mkdir(at("sub/inner").c_str(), 0777), 0);
  writeFile(at("sub/.hidden.html"), kPage);
  // Opening a FIFO to read blocks until a writer comes, so a program that tried it would hang
  // until it was killed.
  ASSERT_EQ(::mkfifo(at("sub/fifo").c_str(), 0666), 0);
  // The only entry in the folder that qualifies, so the result does not depend on the listing
  // order.
  writeFile(at("sub/page.htm"), kPage);
  const Result result = unmarkify({"sub/"});
  EXPECT_EQ(result.out, "1 files with tags stripped\n sub/page.htm.txt\n");
  EXPECT_EQ(readFile(at("sub/page.htm.txt")), stripped(kPage));
}

// A hidden file named exactly is stripped: the user chose it. FIFOs,
// directories and devices never are, named or matched, and no wildcard
// matches a hidden file.
TEST_F(ProgramsTest, OnlyPlainFilesAreStrippedAndWildcardsPassHiddenOnesOver) {
  writeFile(at(".hidden.html"), kPage);
  ASSERT_EQ(::mkfifo(at("pipe.html").c_str(), 0666), 0);
  ASSERT_EQ(::mkdir(at("dir.html").c_str(), 0777), 0);
  // Six names give six report lines, one of them counted. The five failures are listed by their
  // folder part alone: nothing for four of them, "/dev/" for the last.
  const Result result =
      unmarkify({".hidden.html", ".hid*", "pipe.html", "pipe*", "dir.html", "/dev/null"});
  EXPECT_EQ(result.status, 1);  // the FIFO was never opened: nothing blocked
  EXPECT_EQ(result.out,
            "1 files with tags stripped\n .hidden.html.txt\n .txt\n .txt\n .txt\n .txt\n /dev/.txt\n");
  // An exact name gets the reason it was refused; a wildcard that finds nothing suitable counts as
  // a missing file, even though pipe.html fits pipe*.
  EXPECT_EQ(result.err,
            "unmarkify: .hid*: No such file or directory\n"
            "unmarkify: pipe.html: not a regular file\n"
            "unmarkify: pipe*: No such file or directory\n"
            "unmarkify: dir.html: Is a directory\n"
            "unmarkify: /dev/null: not a regular file\n");
  EXPECT_EQ(readFile(at(".hidden.html.txt")), stripped(kPage));
  EXPECT_EQ(e2e::namesIn(scratch_.path()),
            (Strings{".hidden.html", ".hidden.html.txt", "dir.html", "pipe.html"}));
}

// Every argument is one name, byte for byte, whatever it holds; an empty
// one is a failed name and the names after it are still done; a path may be
// as long as the system takes (4,096 bytes on Linux), a part of it no longer
// than 255 bytes.
TEST_F(ProgramsTest, AwkwardNamesAreTakenAsGiven) {
  std::string deep = "deep";
  ASSERT_EQ(::mkdir(at(deep).c_str(), 0777), 0);
  // Each round adds 201 bytes to the 4 of "deep", so 19 rounds end at 3,823 bytes, with each part
  // within the 255-byte limit.
  while (deep.size() < 3700) {
    deep += "/" + std::string(200, 'd');
    ASSERT_EQ(::mkdir(at(deep).c_str(), 0777), 0);
  }
  // 205 + 1 + 90 + 4 bytes: longer than 255 as a whole, though no single part is.
  const std::string path300 = deep.substr(0, 205) + "/" + std::string(90, 'q') + ".htm";
  ASSERT_EQ(path300.size(), 300u);
  // 3,823 + 1 + 172 + 4 bytes. The checks below go through at(), so the scratch folder's own path
  // comes on top, along with ".txt" for the output, and the sum has to stay within the system's
  // limit.
  const std::string path4000 = deep + "/" + std::string(3995 - deep.size(), 'p') + ".htm";
  ASSERT_EQ(path4000.size(), 4000u);
  // A decoy: it would be stripped if star*.html were taken as a wildcard although a file of that
  // name exists.
  writeFile(at("starX.html"), "<p>not this one</p>");
  struct Case {
    std::string name;
    std::string error;  // empty: stripped
  };
  const Case cases[] = {
      {"say \"hi\".html", ""},
      {"a\" \"b.html", ""},
      {"  lead.html", ""},
      {"trail.html  ", ""},
      {"star*.html", ""},  // a file of that very name, not starX.html
      {"what?.html", ""},
      {"line\nbreak.html", ""},
      {"caf\xE9 \xFF.html", ""},
      {"", "No such file or directory"},
      {path300, ""},
      {path4000, ""},
      {std::string(256, 'n') + ".html", "File name too long"},
      {deep + "/" + std::string(200, 'd') + "/" + std::string(100, 'x') + ".html",
       "File name too long"},  // 4,130 bytes
      {"missing \"x\".html", "No such file or directory"},
  };
  Strings names;
  std::string report;
  std::string errors;
  int count = 0;
  // Builds names, report and messages in one pass, because the program's output must follow the
  // order of its arguments.
  for (const Case& c : cases) {
    names.push_back(c.name);
    if (c.error.empty()) {
      // The name is also the page's text, so an output written under the wrong name would show.
      writeFile(at(c.name), "<p>" + c.name + "</p>");
      report += " " + c.name + ".txt\n";
      ++count;
    } else {
      // Listed as the folder it was looked for in, with nothing matched.
      const std::size_t slash = c.name.rfind('/');
      report += ' ';
      // Keeps the name up to and including its last slash. Without one the line is just " .txt",
      // and for the empty name the message reads "unmarkify: : No such file or directory".
      if (slash != std::string::npos) report.append(c.name, 0, slash + 1);
      report += ".txt\n";
      errors += "unmarkify: " + c.name + ": " + c.error + "\n";
    }
  }
  const Result result = unmarkify(names);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, std::to_string(count) + " files with tags stripped\n" + report);
  EXPECT_EQ(result.err, errors);
  for (const Case& c : cases) {
    if (c.error.empty()) {
      EXPECT_EQ(readFile(at(c.name + ".txt")), stripped("<p>" + c.name + "</p>")) << c.name;
    }
  }
  EXPECT_FALSE(exists(at("starX.html.txt")));
}

// On a terminal a control byte of a name is shown as "?", in the report and
// in the messages alike; into a pipe or a file the bytes go as they are.
TEST_F(ProgramsTest, NamesAreShownSafelyOnATerminal) {
  // Of the escape sequence only the ESC byte is a control byte: "[2J" is printable and stays,
  // which gives "a?b?[2Jc.html".
  const std::string name = "a\nb\x1b[2Jc.html";
  writeFile(at(name), kPage);
  // With names given there is no prompt, so nothing is typed. The second name is missing, to get a
  // message shown as well.
  const Result result = runOnTerminal(kUnmarkify, scratch_.path(), "", {name, "x\ty"});
  if (!result.started) GTEST_SKIP() << "no pseudo-terminal";
  EXPECT_EQ(result.status, 1);
  // The message stands before the report because both share the terminal and the messages are
  // written first.
  EXPECT_EQ(result.out,
            "unmarkify: x?y: No such file or directory\n"
            "1 files with tags stripped\n a?b?[2Jc.html.txt\n .txt\n");
  EXPECT_EQ(readFile(at(name + ".txt")), stripped(kPage));
  // Here standard output is captured instead of shown on a terminal, so the same name must come
  // back with its raw newline and ESC.
  const Result piped = unmarkify({name});
  EXPECT_EQ(piped.out, "1 files with tags stripped\n " + name + ".txt\n");
}

TEST_F(ProgramsTest, SymbolicLinksCountWhenTheyLeadToAPlainFile) {
  writeFile(at("page.html"), kPage);
  ASSERT_EQ(::symlink("page.html", at("link.html").c_str()), 0);
  // The link exists but its target does not, so it is listed like a missing name.
  ASSERT_EQ(::symlink("nowhere.html", at("dangling.html").c_str()), 0);
  const Result result = unmarkify({"link.html", "dangling.html"});
  EXPECT_EQ(result.out, "1 files with tags stripped\n link.html.txt\n .txt\n");
  EXPECT_EQ(readFile(at("link.html.txt")), stripped(kPage));
  // Nothing may be created through the dangling link either.
  EXPECT_FALSE(exists(at("nowhere.html")));
}

TEST_F(ProgramsTest, AMissingNameIsListedAsItsDirectoryPartAndNotCounted) {
  ASSERT_EQ(::mkdir(at("sub").c_str(), 0777), 0);
  // One name with a folder part and one without, to show both forms of the report line for a
  // missing file.
  const Result result = unmarkify({"sub/missing.html", "missing.html"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "0 files with tags stripped\n sub/.txt\n .txt\n");
  EXPECT_EQ(result.err,
            "unmarkify: sub/missing.html: No such file or directory\n"
            "unmarkify: missing.html: No such file or directory\n");
  EXPECT_EQ(e2e::namesIn(scratch_.path()), Strings{"sub"});
  EXPECT_EQ(e2e::namesIn(at("sub")), Strings{});
}

TEST_F(ProgramsTest, SpacesOnlyAreLeftAloneButLineEndsAreText) {
  writeFile(at("spaces.html"), "     ");
  writeFile(at("empty.html"), "");
  writeFile(at("crlf.html"), "\r\n");
  const Result result = unmarkify({"spaces.html", "empty.html", "crlf.html"});
  EXPECT_EQ(result.status, 0);  // a blank file is no failure
  EXPECT_EQ(result.err, "");
  // Blank files are listed under their own name but not counted, unlike missing ones, which lose
  // their name. The file holding only CR LF counts as stripped.
  EXPECT_EQ(result.out,
            "1 files with tags stripped\n spaces.html.txt\n empty.html.txt\n crlf.html.txt\n");
  EXPECT_FALSE(exists(at("spaces.html.txt")));
  EXPECT_FALSE(exists(at("empty.html.txt")));
  EXPECT_EQ(readFile(at("crlf.html.txt")), stripped("\r\n"));
}

TEST_F(ProgramsTest, MissingBlankAndStrippedInOneReport) {
  writeFile(at("blank.html"), "  ");
  writeFile(at("page.html"), kPage);
  // The three outcomes side by side: a missing file shows its folder part, a blank one its name
  // uncounted, and only the last is counted. The folder gone/ itself does not exist.
  const Result result = unmarkify({"gone/x.html", "blank.html", "page.html"});
  EXPECT_EQ(result.out, "1 files with tags stripped\n gone/.txt\n blank.html.txt\n page.html.txt\n");
}

TEST_F(ProgramsTest, AnExistingOutputIsOverwritten) {
  writeFile(at("page.html"), kPage);
  // Longer than the new text, so an output that was not truncated would still end in "o"s.
  writeFile(at("page.html.txt"), std::string(5000, 'o'));
  EXPECT_EQ(unmarkify({"page.html"}).out, "1 files with tags stripped\n page.html.txt\n");
  EXPECT_EQ(readFile(at("page.html.txt")), stripped(kPage));
}

TEST_F(ProgramsTest, AnOutputThatCannotBeWrittenIsListedNotCounted) {
  // Permissions do not stop root, so the program runs as nobody then.
  ASSERT_EQ(::chmod(scratch_.path().c_str(), 0777), 0);
  writeFile(at("page.html"), kPage);
  writeFile(at("page.html.txt"), "old");
  ASSERT_EQ(::chmod(at("page.html.txt").c_str(), 0444), 0);
  writeFile(at("dir.html"), kPage);
  ASSERT_EQ(::mkdir(at("dir.html.txt").c_str(), 0777), 0);  // no one writes a directory
  Options options;
  options.unprivileged = true;
  const Result result = unmarkify({"page.html", "dir.html"}, options);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "0 files with tags stripped\n page.html.txt\n dir.html.txt\n");
  // The messages name the output file, not the page: reading went well and writing failed.
  EXPECT_EQ(result.err,
            "unmarkify: page.html.txt: Permission denied\n"
            "unmarkify: dir.html.txt: Is a directory\n");
  // The folder is writable, so replacing the file would have been possible; the old text shows
  // that it was left alone.
  EXPECT_EQ(readFile(at("page.html.txt")), "old");
}

TEST_F(ProgramsTest, AReadOnlyInputIsRead) {
  ASSERT_EQ(::chmod(scratch_.path().c_str(), 0777), 0);
  writeFile(at("page.html"), kPage);
  // Opening the page for writing would fail here, so the run passes only if the program asks for
  // read access alone.
  ASSERT_EQ(::chmod(at("page.html").c_str(), 0444), 0);
  Options options;
  options.unprivileged = true;
  EXPECT_EQ(unmarkify({"page.html"}, options).out, "1 files with tags stripped\n page.html.txt\n");
  EXPECT_EQ(readFile(at("page.html.txt")), stripped(kPage));
}

TEST_F(ProgramsTest, AFileAnotherProcessHoldsIsNotOpened) {
  writeFile(at("held.html"), kPage);
  writeFile(at("page.html"), kPage);
  writeFile(at("page.html.txt"), "old");
  // Close-on-exec keeps the descriptor out of the program. A flock() lock belongs to the open
  // file, so the program's own open of the same file conflicts with it.
  const int heldInput = ::open(at("held.html").c_str(), O_RDONLY | O_CLOEXEC);
  const int heldOutput = ::open(at("page.html.txt").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(heldInput, LOCK_EX), 0);
  ASSERT_EQ(::flock(heldOutput, LOCK_EX), 0);
  // Both locks must be held for the whole run; closing the descriptors afterwards releases them.
  const Result result = unmarkify({"held.html", "page.html"});
  ::close(heldInput);
  ::close(heldOutput);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "0 files with tags stripped\n held.html.txt\n page.html.txt\n");
  // The text of EAGAIN: the program asks for the lock without waiting, so a held file is reported
  // at once.
  EXPECT_EQ(result.err,
            "unmarkify: held.html: Resource temporarily unavailable\n"
            "unmarkify: page.html.txt: Resource temporarily unavailable\n");
  EXPECT_FALSE(exists(at("held.html.txt")));
  // The output must not be truncated before its lock is obtained, or "old" would be gone.
  EXPECT_EQ(readFile(at("page.html.txt")), "old");
}

TEST_F(ProgramsTest, AFileOf2GiBIsListedAndLeftAlone) {
  const int big = ::open(at("big.html").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  // 2,147,483,648 bytes, one more than a signed 32-bit number can hold; the shift is done in 64
  // bits so that it does not overflow.
  ASSERT_EQ(::ftruncate(big, std::int64_t{1} << 31), 0);  // sparse: takes no room
  ::close(big);
  const Result result = unmarkify({"big.html"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "0 files with tags stripped\n big.html.txt\n");
  EXPECT_EQ(result.err, "unmarkify: big.html: file too large\n");
  EXPECT_FALSE(exists(at("big.html.txt")));
}

TEST_F(ProgramsTest, NamesFromStandardInput) {
  writeFile(at("page.html"), kPage);
  // 255 bytes is the longest name the file system takes, so this page can exist but its output, at
  // 259 bytes, cannot.
  writeFile(at(std::string(255, 'n')), kPage);
  struct Case {
    const char* title;
    std::string input;
    std::string report;
    std::string errors;  // no prompt when the input is no terminal: failures only
  };
  const std::string gone = "unmarkify: gone.html: No such file or directory\n";
  const Case cases[] = {
      {"a line", "page.html\n", "1 files with tags stripped\n page.html.txt\n", ""},
      {"without a line end", "page.html", "1 files with tags stripped\n page.html.txt\n", ""},
      {"CR LF", "page.html\r\n", "1 files with tags stripped\n page.html.txt\n", ""},
      {"quoted names", "\"page.html\" \"gone.html\"\n",
       "1 files with tags stripped\n page.html.txt\n .txt\n", gone},
      {"only the first line", "gone.html\npage.html\n", "0 files with tags stripped\n .txt\n",
       gone},
      {"nothing", "", "0 files with tags stripped\n", ""},
      {"an empty line", "\n", "0 files with tags stripped\n", ""},
      // The name found is 255 bytes long: its output name is too long to be
      // written, so the file is not counted.
      {"the first 255 bytes", std::string(255, 'n') + "page.html\n",
       "0 files with tags stripped\n " + std::string(255, 'n') + ".txt\n",
       "unmarkify: " + std::string(255, 'n') + ".txt: File name too long\n"},
  };
  // The cases share one folder and page.html.txt stays from one to the next, so only status and
  // streams are compared, not files.
  for (const Case& c : cases) {
    Options options;
    // Points into the case table, which outlives the run.
    options.input = &c.input;
    const Result result = unmarkify({}, options);
    // An empty input or line is no failure: status 1 goes only with the cases that have a message.
    EXPECT_EQ(result.status, c.errors.empty() ? 0 : 1) << c.title;
    EXPECT_EQ(result.out, c.report) << c.title;
    EXPECT_EQ(result.err, c.errors) << c.title;
  }
}

TEST_F(ProgramsTest, NoNamesAndNoInput) {
  // With default options standard input is /dev/null, so the program meets the end of its input at
  // once and must not wait for a name.
  EXPECT_EQ(unmarkify({}).out, "0 files with tags stripped\n");
  EXPECT_EQ(e2e::namesIn(scratch_.path()), Strings{});
}

TEST_F(ProgramsTest, PromptOnATerminal) {
  writeFile(at("page.html"), kPage);
  const Result result = runOnTerminal(kUnmarkify, scratch_.path(), "page.html\n");
  if (!result.started) GTEST_SKIP() << "no pseudo-terminal";
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out,
            "Unmarkify\n"
            "File from which to strip HTML / SGML tags\n\n"
            " (you can also \"drag and drop\" one or more filenames onto this program)\n"
            "> page.html\n"  // the terminal's echo of what was typed
            "1 files with tags stripped\n page.html.txt\n");
  EXPECT_EQ(readFile(at("page.html.txt")), stripped(kPage));
}

TEST_F(ProgramsTest, PromptCancelledOnATerminal) {
  writeFile(at("page.html"), kPage);
  // Byte 4 is the terminal's end-of-file character: on an empty line the program reads zero bytes,
  // as at the end of a file.
  const Result result = runOnTerminal(kUnmarkify, scratch_.path(), "\x04");
  if (!result.started) GTEST_SKIP() << "no pseudo-terminal";
  EXPECT_EQ(result.status, 0);
  // No line end was typed, so the one after the prompt comes from the program. Only the tail is
  // compared; the test above pins the whole prompt.
  const std::string tail = "> \n0 files with tags stripped\n";
  ASSERT_GE(result.out.size(), tail.size());
  EXPECT_EQ(result.out.substr(result.out.size() - tail.size()), tail);
  EXPECT_EQ(e2e::namesIn(scratch_.path()), Strings{"page.html"});
}

// The report is no file's output: a standard output that is closed or that
// nobody reads leaves the status to the names.
TEST_F(ProgramsTest, TheNamesDecideTheStatusWhenTheReportCannotBeShown) {
  writeFile(at("page.html"), kPage);
  Options options;
  // Writing to such a pipe raises SIGPIPE, which ends a process by default, and the status would
  // then be -1 instead of 0.
  options.outputToClosedPipe = true;
  EXPECT_EQ(unmarkify({"page.html"}, options).status, 0);
  EXPECT_EQ(readFile(at("page.html.txt")), stripped(kPage));
  const Result failed = unmarkify({"page.html", "gone.html"}, options);
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.err, "unmarkify: gone.html: No such file or directory\n");

  Options closed;
  // With descriptor 1 free, the next file opened could take that number and receive the report;
  // the exact comparison at the end would show such extra text.
  closed.outputClosed = true;
  EXPECT_EQ(unmarkify({"page.html"}, closed).status, 0);
  EXPECT_EQ(unmarkify({"page.html", "gone.html"}, closed).status, 1);
  EXPECT_EQ(readFile(at("page.html.txt")), stripped(kPage));
}

TEST_F(ProgramsTest, BothProgramsOnTheSamePage) {
  writeFile(at("page.html"), kPage);
  // Runs first and is checked before the second program writes to the same output name.
  const Result plain = e2e::run(kUnmarkifyPlain, {"page.html"}, scratch_.path());
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.out, "1 files with tags stripped\n page.html.txt\n");
  EXPECT_EQ(readFile(at("page.html.txt")), plainStripped(kPage));
  // Written out byte by byte, so this result does not rest on the library alone: the style body
  // and the references stay, and the <br> leaves nothing between "Hot," and "salted".
  EXPECT_EQ(readFile(at("page.html.txt")),
            "Titlep{}\r\nFish &amp; chips\r\nHot,salted &lt;and&gt; fresh.\r\n");

  const Result full = unmarkify({"page.html"});
  EXPECT_EQ(full.out, "1 files with tags stripped\n page.html.txt\n");
  EXPECT_EQ(readFile(at("page.html.txt")), stripped(kPage));
  // Guards the page itself: if both strippers gave the same text, the checks above could not tell
  // the programs apart.
  EXPECT_NE(stripped(kPage), plainStripped(kPage));
}

}  // namespace
