// The POSIX platform layer on its own: lookup, locked opens, whole reads and
// outputs replaced whole, the prompt read from a pipe and the report on
// standard output.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "frontend/platform.hpp"
#include "scratch.hpp"

namespace {

using e2e::readFile;
using e2e::writeFile;

// Each test works in its own scratch folder as the current directory.
class PosixPlatformTest : public ::testing::Test {
 protected:
  // The old directory is kept as an open descriptor, not a path, so TearDown can return with
  // fchdir. From here on, bare names such as "a.html" mean files in the scratch folder.
  void SetUp() override {
    previous_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::chdir(scratch_.path().c_str()), 0);
  }
  void TearDown() override {
    // Open files are kept by number for the whole process. A number left open, for instance by a
    // test that stopped at a failed ASSERT, would make the next test's open on it be refused.
    for (std::int16_t number : {1, 2, 3}) frontend::closeFile(number);
    EXPECT_EQ(::fchdir(previous_), 0);
    ::close(previous_);
  }

  e2e::Scratch scratch_;
  int previous_ = -1;
};

// The bytes that stand in for standard input (fd 0) or that standard output
// (fd 1) received while `call` ran.
template <typename Call>
void withStandardInput(const std::string& input, Call call) {
  // A failed ASSERT returns from this function, which is why it is void and callers take their
  // result out through a captured variable.
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  // The whole input is written before anything reads it, so it has to fit the pipe's buffer,
  // 65,536 bytes by default on Linux; the longest input used has 60,000. Closing the write end
  // next lets the reader meet the end of input instead of waiting.
  ASSERT_EQ(::write(ends[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  ::close(ends[1]);
  const int saved = ::dup(0);
  ::dup2(ends[0], 0);
  ::close(ends[0]);
  call();
  ::dup2(saved, 0);
  ::close(saved);
}

// Points descriptor 1 at a file while call runs and returns what arrived. The output must have
// been written out by the time call returns: text still in a buffer would go to the restored
// output.
template <typename Call>
std::string standardOutputOf(Call call) {
  e2e::Scratch folder;
  const std::string path = folder / "out";
  const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int saved = ::dup(1);
  ::dup2(file, 1);
  ::close(file);
  call();
  ::dup2(saved, 1);
  ::close(saved);
  return readFile(path);
}

TEST_F(PosixPlatformTest, LookupTakesNamedFilesAndMatchesOnlyPlainVisibleOnes) {
  writeFile("a.html", "a");
  writeFile("q*.html", "q");
  writeFile("r?.html", "r");
  writeFile("b.htm", "b");
  writeFile("[x].html", "x");
  writeFile("sp ace.html", "s");
  writeFile(".hid.html", "h");
  ASSERT_EQ(::mkdir("d.html", 0777), 0);
  writeFile("d.html/in.txt", "i");
  ASSERT_EQ(::mkdir("e", 0777), 0);
  ASSERT_EQ(::mkfifo("f.html", 0666), 0);
  // Three links: to a regular file, to nothing and to a directory. Lookup judges a link by what it
  // leads to but answers with the link's own name.
  ASSERT_EQ(::symlink("a.html", "l.html"), 0);
  ASSERT_EQ(::symlink("nowhere", "dl.html"), 0);
  ASSERT_EQ(::symlink("d.html", "ld.html"), 0);

  struct Case {
    std::string pattern;
    std::string found;
  };
  const Case cases[] = {
      {"a.html", "a.html"},
      {"./a.html", "a.html"},
      {"A.HTML", ""},  // names are case-sensitive
      {"*.htm", "b.htm"},
      {"?.htm", "b.htm"},
      {"??.htm", ""},
      {"b*", "b.htm"},
      {"*b*m", "b.htm"},
      {"[x]*", "[x].html"},  // brackets are ordinary bytes
      {"[x].html", "[x].html"},
      {"sp*", "sp ace.html"},
      {"sp ace.html", "sp ace.html"},
      {".hid.html", ".hid.html"},  // hidden, but named exactly
      {".hid*", ""},               // never matched by wildcards
      {"q*.html", "q*.html"},      // a file of that very name
      {"r?.html", "r?.html"},
      {"./q*.html", "q*.html"},
      {"*hid*", ""},
      {"d.html", ""},  // a directory
      {"d.html/", "in.txt"},
      {"d.html/*.txt", "in.txt"},
      {"d.html/in.txt", "in.txt"},
      {"e/", ""},
      {"f.html", ""},  // a FIFO
      {"f*", ""},
      {"l.html", "l.html"},  // a link to a regular file
      {"dl.html", ""},
      {"ld.html", ""},
      {"ld.html/", "in.txt"},
      {"", ""},
      {"nodir/*.html", ""},
      {"missing.html", ""},
      {std::string(250, 'z') + "*" + std::string(5, 'z'), ""},
      {std::string(256, '*'), ""},  // a part longer than the system takes
      {std::string("a.html\0x", 8), ""},  // not a.html: the name goes on after the NUL
      {std::string("a*\0x", 4), ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(frontend::lookupFirstMatch(c.pattern), c.found) << c.pattern;
  }
}

TEST_F(PosixPlatformTest, LookupWithWildcardsTakesTheFirstInListingOrder) {
  for (const char* name : {"p1.html", "p2.html", "p3.html", "q.html"}) writeFile(name, "p");
  std::string first;
  // Directory order is up to the file system, so the expected name is read from the folder and not
  // written down here.
  for (const std::string& name : e2e::namesInListingOrder(".")) {
    if (name[0] == 'p') {
      first = name;
      break;
    }
  }
  EXPECT_EQ(frontend::lookupFirstMatch("p*.html"), first);
  EXPECT_EQ(frontend::lookupFirstMatch("p?.html"), first);
}

TEST_F(PosixPlatformTest, WildcardsMatchLikeTheShell) {
  struct Case {
    std::string name;
    std::string pattern;
    bool matches;
  };
  // "abab" against "*ab" needs the star to take the first "ab", so a matcher that settles for the
  // earliest fit fails. "aa" against "a*a*a" fails because three letters are needed even with both
  // stars empty. A backslash quotes nothing: the question mark after it still takes the b.
  const Case cases[] = {
      {"abc", "*", true},        {"abc", "a*", true},       {"abc", "*c", true},
      {"abc", "a*c", true},      {"abc", "a?c", true},      {"abc", "???", true},
      {"abc", "????", false},    {"abc", "??", false},      {"abc", "*b", false},
      {"aXbYbZc", "a*b*c", true}, {"abab", "*ab", true},    {"aaa", "a*a*a", true},
      {"aa", "a*a*a", false},    {"a.b.c", "*.*", true},    {"abc", "*.*", false},
      {"a\\b", "a\\?", true},    {"x*y", "x*y", true},
  };
  for (const Case& c : cases) {
    // A new folder for each case holds that one file, so an answer cannot come from an earlier
    // case's name.
    e2e::Scratch folder;
    writeFile(folder / c.name, "x");
    EXPECT_EQ(frontend::lookupFirstMatch(folder.path() + "/" + c.pattern),
              c.matches ? c.name : "")
        << c.name << " ~ " << c.pattern;
  }
}

TEST_F(PosixPlatformTest, RefusedOpensLeaveNothingOpen) {
  writeFile("a.html", "abc");
  const std::string tooLong(256, 'n');
  // Eight bytes with a NUL after "a.html". Passed on as a C string, the name would end there and
  // reach the existing file.
  const std::string withNul("a.html\0x", 8);
  for (const std::string& name : {std::string(), tooLong, withNul}) {
    frontend::openInputFile(name, 1);
    EXPECT_EQ(frontend::fileLength(1), 0) << name;
    frontend::openOutputFile(name, 2);
    frontend::writeText(2, "x");
    frontend::closeFile(2);
  }
  // The failure kept is the earliest: the 256-byte name refused after the empty one does not
  // replace its text.
  EXPECT_EQ(frontend::takeFailure(), "No such file or directory");  // the empty name's
  EXPECT_EQ(readFile("a.html"), "abc");  // not emptied through the name with a NUL
  EXPECT_EQ(e2e::namesIn("."), std::vector<std::string>{"a.html"});
  frontend::openInputFile("a.html", -1);
  EXPECT_EQ(frontend::fileLength(-1), 0);
  EXPECT_EQ(frontend::readBytes(-1, 3), "");
}

TEST_F(PosixPlatformTest, ANumberCanBeOpenOnlyOnce) {
  writeFile("a.html", "abc");
  writeFile("b.html", "bbbbbb");
  frontend::openInputFile("a.html", 1);
  // The second open is refused and the first stays in force. The lengths tell them apart: 3 bytes
  // for a.html, 6 for b.html.
  frontend::openInputFile("b.html", 1);
  EXPECT_EQ(frontend::fileLength(1), 3);
  frontend::openOutputFile("b.html", 1);
  EXPECT_EQ(readFile("b.html"), "bbbbbb");
  EXPECT_EQ(frontend::readBytes(1, 3), "abc");
}

TEST_F(PosixPlatformTest, InputReadsWholeFilesWithEveryByte) {
  std::string content;
  // The cast keeps the low eight bits, so the 10,240 bytes run through the 256 values 40 times,
  // NUL, CR and LF among them. A text translation or a stop at a NUL would show.
  for (int i = 0; i < 256 * 40; ++i) content += static_cast<char>(i);
  writeFile("all.bin", content);
  frontend::openInputFile("all.bin", 1);
  ASSERT_EQ(frontend::fileLength(1), static_cast<std::int64_t>(content.size()));
  EXPECT_EQ(frontend::readBytes(1, static_cast<std::int32_t>(content.size())), content);
  EXPECT_EQ(frontend::readBytes(1, 10), "");  // at the end now
  frontend::closeFile(1);

  // Opening again starts at the first byte. Counts of 0 and -5 must not move the position, since
  // the read after them still gets the whole file.
  frontend::openInputFile("all.bin", 1);
  EXPECT_EQ(frontend::readBytes(1, 0), "");
  EXPECT_EQ(frontend::readBytes(1, -5), "");
  EXPECT_EQ(frontend::readBytes(1, 1000000), content);  // more than there is: cut
  frontend::writeText(1, "written to an input");
  frontend::closeFile(1);
  EXPECT_EQ(readFile("all.bin"), content);
}

// Paths as long as the system takes them: 4,000 bytes through parts of 200.
TEST_F(PosixPlatformTest, LongPathsWork) {
  // The path starts at 1 byte and grows by 200 a turn, so the loop ends at 3,801 bytes after 19
  // folders. mkdir makes one level at a time, hence a call in each turn.
  std::string path = ".";
  while (path.size() < 3800) {
    path += "/" + std::string(199, 'd');
    ASSERT_EQ(::mkdir(path.c_str(), 0777), 0);
  }
  // 3,995 leaves room for the slash and ".htm": 3,801 + 1 + 194 + 4 = 4,000.
  const std::string name = path + "/" + std::string(3995 - path.size(), 'p') + ".htm";
  ASSERT_EQ(name.size(), 4000u);
  writeFile(name, "long");
  EXPECT_EQ(frontend::lookupFirstMatch(name), name.substr(name.rfind('/') + 1));
  frontend::openInputFile(name, 1);
  EXPECT_EQ(frontend::readBytes(1, 4), "long");
  frontend::closeFile(1);
  frontend::openOutputFile(name + ".txt", 2);
  frontend::writeText(2, "text");
  frontend::closeFile(2);
  EXPECT_EQ(frontend::takeFailure(), "");
  EXPECT_EQ(readFile(name + ".txt"), "text");
}

TEST_F(PosixPlatformTest, AMissingInputIsAFailureAndStaysMissing) {
  frontend::openInputFile("new.html", 1);
  EXPECT_EQ(frontend::fileLength(1), 0);
  EXPECT_EQ(frontend::readBytes(1, 5), "");
  frontend::closeFile(1);
  EXPECT_EQ(frontend::takeFailure(), "No such file or directory");
  EXPECT_FALSE(e2e::exists("new.html"));
}

// The access mode of this process's open descriptor for the file, from
// /proc/self/fdinfo; -1 when none is open.
int openAccessMode(const std::string& name) {
  char wanted[PATH_MAX];
  // The links in /proc/self/fd hold absolute, resolved paths, so the name is resolved the same way
  // before comparing.
  if (::realpath(name.c_str(), wanted) == nullptr) return -1;
  for (const std::string& fd : e2e::namesIn("/proc/self/fd")) {
    // readlink adds no terminator; the zeroed array and the byte held back supply it.
    char target[PATH_MAX] = {};
    if (::readlink(("/proc/self/fd/" + fd).c_str(), target, sizeof target - 1) <= 0) continue;
    if (std::string(target) != wanted) continue;
    const std::string info = readFile("/proc/self/fdinfo/" + fd);
    const std::size_t flags = info.find("flags:");
    // The flags stand in octal after the six characters of "flags:". With 0100000, for example,
    // masking by O_ACCMODE leaves 0, which is O_RDONLY.
    if (flags != std::string::npos) return std::stoi(info.substr(flags + 6), nullptr, 8) & O_ACCMODE;
  }
  return -1;
}

// The input is opened for reading alone, even where writing is allowed (root
// may write anything), and its bytes, times and permissions stay.
TEST_F(PosixPlatformTest, InputsAreOpenedForReadingAlone) {
  writeFile("page.html", "page");
  ASSERT_EQ(::chmod("page.html", 0666), 0);
  struct stat before {};
  ASSERT_EQ(::stat("page.html", &before), 0);
  frontend::openInputFile("page.html", 1);
  EXPECT_EQ(openAccessMode("page.html"), O_RDONLY);
  EXPECT_EQ(frontend::readBytes(1, 10), "page");
  frontend::closeFile(1);
  EXPECT_EQ(frontend::takeFailure(), "");
  EXPECT_EQ(openAccessMode("page.html"), -1);
  struct stat after {};
  ASSERT_EQ(::stat("page.html", &after), 0);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  // The change time moves when permissions are set, even to the value they had, so a change that
  // was put back would show here too.
  EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
  EXPECT_EQ(readFile("page.html"), "page");
}

// The old output stays whole until the new one is: the new bytes go into a
// file of their own that replaces the old one at the close, with the old
// one's permissions; a new output takes 0666 less the umask.
TEST_F(PosixPlatformTest, AnOutputIsReplacedWholeAtItsClose) {
  writeFile("out.txt", std::string(100, 'o'));
  ASSERT_EQ(::chmod("out.txt", 0640), 0);
  frontend::openOutputFile("out.txt", 2);
  EXPECT_EQ(readFile("out.txt"), std::string(100, 'o'));
  frontend::writeText(2, "");
  // The length 5 keeps the NUL in the text; the CR LF must arrive as it is.
  frontend::writeText(2, std::string("a\0b\r\n", 5));
  EXPECT_EQ(frontend::readBytes(2, 5), "");  // an output file is not read
  EXPECT_EQ(readFile("out.txt"), std::string(100, 'o'));
  frontend::closeFile(2);
  EXPECT_EQ(frontend::takeFailure(), "");
  EXPECT_EQ(readFile("out.txt"), std::string("a\0b\r\n", 5));
  struct stat status {};
  ASSERT_EQ(::stat("out.txt", &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);

  // With umask 027 a new file gets 0666 less 027, which is 0640. The umask belongs to the whole
  // process, so the old one is put back after the close.
  const mode_t mask = ::umask(027);
  frontend::openOutputFile("empty.txt", 2);
  frontend::writeText(2, "");
  frontend::closeFile(2);
  ::umask(mask);
  EXPECT_EQ(readFile("empty.txt"), "");
  ASSERT_EQ(::stat("empty.txt", &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(e2e::namesIn("."), (std::vector<std::string>{"empty.txt", "out.txt"}))
      << "no temporary file left";
}

// A symbolic link at the output's name is replaced by the output; what it
// leads to is not written.
TEST_F(PosixPlatformTest, ALinkAtTheOutputsNameIsReplacedNotWrittenThrough) {
  writeFile("target", "target");
  ASSERT_EQ(::symlink("target", "link.txt"), 0);
  frontend::openOutputFile("link.txt", 2);
  frontend::writeText(2, "new");
  frontend::closeFile(2);
  EXPECT_EQ(frontend::takeFailure(), "");
  struct stat status {};
  // lstat looks at the name itself; stat would follow a link and report a regular file even if the
  // link were still there.
  ASSERT_EQ(::lstat("link.txt", &status), 0);
  EXPECT_TRUE(S_ISREG(status.st_mode));
  EXPECT_EQ(readFile("link.txt"), "new");
  EXPECT_EQ(readFile("target"), "target");
}

TEST_F(PosixPlatformTest, AFileAnotherHolderHasLockedCannotBeOpened) {
  writeFile("held.html", "content");
  // flock ties a lock to the open file, not to the process, so a second open in this same process
  // is kept out just as another program's would be.
  const int holder = ::open("held.html", O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);

  frontend::openInputFile("held.html", 1);
  EXPECT_EQ(frontend::fileLength(1), 0);
  EXPECT_EQ(frontend::readBytes(1, 7), "");
  frontend::openOutputFile("held.html", 2);
  frontend::writeText(2, "x");
  frontend::closeFile(2);
  EXPECT_EQ(readFile("held.html"), "content");  // not emptied

  ::close(holder);
  // Closing the holder released the lock, and the refused open left number 1 free, so the same
  // call now succeeds.
  frontend::openInputFile("held.html", 1);
  EXPECT_EQ(frontend::readBytes(1, 7), "content");
}

TEST_F(PosixPlatformTest, AnOpenFileIsHeldAgainstOthers) {
  writeFile("mine.html", "content");
  frontend::openInputFile("mine.html", 1);
  const int other = ::open("mine.html", O_RDONLY | O_CLOEXEC);
  EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
  frontend::closeFile(1);
  EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  ::close(other);
}

TEST_F(PosixPlatformTest, NeitherAFifoNorADirectoryIsOpened) {
  ASSERT_EQ(::mkfifo("fifo", 0666), 0);
  ASSERT_EQ(::mkdir("dir", 0777), 0);
  for (const char* name : {"fifo", "dir", "dir/"}) {
    frontend::openInputFile(name, 1);  // must return, not wait for a writer
    EXPECT_EQ(frontend::fileLength(1), 0) << name;
    EXPECT_EQ(frontend::readBytes(1, 10), "") << name;
    frontend::closeFile(1);
    frontend::openOutputFile(name, 2);  // no reader: must not wait for one
    frontend::writeText(2, "x");
    frontend::closeFile(2);
  }
}

TEST_F(PosixPlatformTest, ClosingANumberNotOpenDoesNothing) {
  frontend::closeFile(7);
  frontend::closeFile(-1);
  frontend::writeText(7, "x");
  EXPECT_EQ(frontend::fileLength(7), 0);
}

TEST_F(PosixPlatformTest, GivenNamesAreTheArgumentsByteForByte) {
  using Names = std::vector<std::string>;
  // nullopt stands for no names given, which differs from a list that holds an empty name.
  struct Case {
    Names arguments;
    std::optional<Names> names;
  };
  const Case cases[] = {
      {{"prog"}, std::nullopt},
      {{"prog", "--"}, std::nullopt},
      {{"prog", "a.html"}, Names{"a.html"}},
      {{"prog", "my page.html", "b.htm"}, Names{"my page.html", "b.htm"}},
      {{"prog", "a.html", "", "b.html"}, Names{"a.html", "", "b.html"}},
      {{"prog", "say \"hi\".html", "a\" \"b", " x "}, Names{"say \"hi\".html", "a\" \"b", " x "}},
      {{"prog", "Dir/*.HTML"}, Names{"Dir/*.HTML"}},
  };
  for (const Case& c : cases) {
    std::vector<char*> argv;
    // argv needs writable char pointers, so they point into copies. The vector is complete before
    // the first pointer is taken; growing it later would leave them dangling.
    std::vector<std::string> copies = c.arguments;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    frontend::startUp(static_cast<int>(copies.size()), argv.data(), frontend::Program::unmarkify,
                      nullptr);
    EXPECT_EQ(frontend::givenNames(), c.names) << c.arguments.size();
  }
  EXPECT_EQ(frontend::directorySeparator(), '/');
}

TEST_F(PosixPlatformTest, PromptReadsOneLineFromAPipe) {
  struct Case {
    const char* title;
    std::string input;
    std::string defaultText;
    std::string answer;
  };
  // The cut at 255 applies to the text: 255 letters with CR LF come back whole and without the
  // line end, while 300 letters lose 45. The 14 in the row with the NUL counts "a.html", the NUL,
  // "b.html" and the line end.
  const Case cases[] = {
      {"a line", "page.html\nnext line\n", "", "page.html"},
      {"a last line without its line end", "page.html", "", "page.html"},
      {"CR LF line end", "page.html\r\n", "", "page.html"},
      {"no line at all", "", "", ""},
      {"an empty line", "\n", "", ""},
      {"an empty line takes the default", "\n", "d.html", "d.html"},
      {"a typed line replaces the default", "t.html\n", "d.html", "t.html"},
      {"spaces and quotes stay", " \"a b\" \n", "", " \"a b\" "},
      {"a NUL ends the text", std::string("a.html\0b.html\n", 14), "", "a.html"},
      {"first 255 bytes", std::string(300, 'x') + "\n", "", std::string(255, 'x')},
      {"255 bytes and CR LF", std::string(255, 'x') + "\r\n", "", std::string(255, 'x')},
      {"a long line from a long pipe", std::string(60000, 'y'), "", std::string(255, 'y')},
  };
  for (const Case& c : cases) {
    std::string answer = "<not asked>";
    // Output is captured outside and input replaced inside, so both are in place during the
    // prompt. With a pipe for input nothing is shown, neither prompt nor caption.
    std::string shown = standardOutputOf([&] {
      withStandardInput(c.input, [&] {
        answer = frontend::promptForText("Prompt", "Caption", c.defaultText, -1, -1);
      });
    });
    EXPECT_EQ(answer, c.answer) << c.title;
    EXPECT_EQ(shown, "") << c.title;
  }
}

// Into a file the bytes of a name go as they are (a terminal gets "?" for
// each control byte; the programs' tests check that through a terminal).
TEST_F(PosixPlatformTest, ReportGoesToStandardOutputLineByLine) {
  // Each entry gets one line end, the last included, while a CR or LF inside an entry stays. The
  // caption is not printed.
  EXPECT_EQ(standardOutputOf([] {
              frontend::showReport({"2 files with tags stripped", " a.txt", " b\rc\nd.txt"},
                                   "Unmarkify");
            }),
            "2 files with tags stripped\n a.txt\n b\rc\nd.txt\n");
  EXPECT_EQ(standardOutputOf([] { frontend::showReport({""}, "Unmarkify"); }), "\n");
}

}  // namespace
