// Batches in which some files cannot be written or read: the batch goes on
// past each of them, the report lists every name, the count says how many
// texts were written in full, each failure is said on standard error with the
// system's reason, the exit status is 1, and no input file, nor anything an
// unwritable output name leads to, is changed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "run.hpp"
#include "tests/e2e/scratch.hpp"

namespace {

using faults::Program;
using faults::Strings;
using faults::errorsOf;
using faults::programs;
using faults::reportOf;
using faults::snapshot;

const std::string kPage = "<html><head><title>T</title></head><body><p>Fish &amp; chips</p></body></html>\r\n";

std::string pageNumber(int n) { return kPage + "<b>page " + std::to_string(n) + "</b>\r\n"; }

class FaultsTest : public faults::ProgramTest {};

TEST_P(FaultsTest, OutputsThatCannotBeWrittenAreListedNotCounted) {
  const Strings names = {"a.html",      "full.html", "readonly.html", "held.html",
                         "folder.html", "pipe.html", "z.html"};
  for (std::size_t i = 0; i < names.size(); ++i) e2e::writeFile(at(names[i]), pageNumber(static_cast<int>(i)));
  // Writes to /dev/full fail with "no space left"; the link itself must stay.
  ASSERT_EQ(::symlink("/dev/full", at("full.html.txt").c_str()), 0);
  e2e::writeFile(at("readonly.html.txt"), "old text");
  ASSERT_EQ(::chmod(at("readonly.html.txt").c_str(), 0444), 0);
  e2e::writeFile(at("held.html.txt"), "held text");
  ASSERT_EQ(::chmod(at("held.html.txt").c_str(), 0666), 0);  // only the lock stands in the way
  const int held = ::open(at("held.html.txt").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  ASSERT_EQ(::mkdir(at("folder.html.txt").c_str(), 0755), 0);
  e2e::writeFile(at("folder.html.txt/inside"), "inside");
  // Nobody reads this one: an open that waited for a reader would never end.
  ASSERT_EQ(::mkfifo(at("pipe.html.txt").c_str(), 0666), 0);
  // Only the missing reader stands in the way, not the umask.
  ASSERT_EQ(::chmod(at("pipe.html.txt").c_str(), 0666), 0);
  auto before = snapshot(folder());
  struct stat full {};
  ASSERT_EQ(::stat("/dev/full", &full), 0);

  // Unprivileged, since root could write the read-only file.
  const faults::Outcome outcome = faults::run(
      GetParam(), names, folder(), {.unprivileged = true, .timeLimit = std::chrono::seconds(30)});
  ::close(held);

  ASSERT_TRUE(outcome.finished) << "the run did not end: something blocked";
  EXPECT_EQ(outcome.exitCode, 1);
  Strings outputs;
  for (const std::string& name : names) outputs.push_back(name + ".txt");
  EXPECT_EQ(outcome.report, reportOf(2, outputs)) << "only the texts written in full count";
  EXPECT_EQ(outcome.errors,
            errorsOf(GetParam(), {{"full.html.txt", "No space left on device"},
                                  {"readonly.html.txt", "Permission denied"},
                                  {"held.html.txt", "Resource temporarily unavailable"},
                                  {"folder.html.txt", "Is a directory"},
                                  {"pipe.html.txt", "No such device or address"}}));
  EXPECT_EQ(e2e::readFile(at("a.html.txt")), stripped(pageNumber(0)));
  EXPECT_EQ(e2e::readFile(at("z.html.txt")), stripped(pageNumber(6)));
  EXPECT_EQ(e2e::readFile(at("folder.html.txt/inside")), "inside");

  auto after = snapshot(folder());
  before.erase("a.html.txt");
  before.erase("z.html.txt");
  after.erase("a.html.txt");
  after.erase("z.html.txt");
  EXPECT_EQ(after, before) << "no input, no unwritable output, nothing new besides the two outputs";
  struct stat fullAfter {};
  ASSERT_EQ(::stat("/dev/full", &fullAfter), 0);
  EXPECT_TRUE(S_ISCHR(fullAfter.st_mode));
  EXPECT_EQ(fullAfter.st_rdev, full.st_rdev);
}

// A write past the file size limit (RLIMIT_FSIZE) must not end the program
// by its signal in the middle of the batch: the write fails like any other,
// the bytes up to the limit stay, the file is not counted, the batch goes on
// and the report comes.
TEST_P(FaultsTest, AnOutputPastTheFileSizeLimitEndsNothing) {
  constexpr std::size_t kLimit = 4096;
  const std::string big = "<p>" + std::string(3 * kLimit, 'x') + "</p>";
  e2e::writeFile(at("big.html"), big);
  e2e::writeFile(at("z.html"), pageNumber(1));
  const auto before = snapshot(folder());

  const faults::Outcome outcome =
      faults::run(GetParam(), {"big.html", "z.html"}, folder(), {.fileSize = kLimit});

  ASSERT_TRUE(outcome.finished) << "the program was ended by a signal";
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(outcome.report, reportOf(1, {"big.html.txt", "z.html.txt"}));
  EXPECT_EQ(outcome.errors, errorsOf(GetParam(), {{"big.html.txt", "File too large"}}));
  EXPECT_EQ(e2e::readFile(at("big.html.txt")), stripped(big).substr(0, kLimit));
  EXPECT_EQ(e2e::readFile(at("z.html.txt")), stripped(pageNumber(1)));
  auto after = snapshot(folder());
  after.erase("big.html.txt");
  after.erase("z.html.txt");
  EXPECT_EQ(after, before);
}

TEST_P(FaultsTest, InputsThatCannotBeReadAreListedAndLeftAlone) {
  e2e::writeFile(at("a.html"), pageNumber(1));
  e2e::writeFile(at("locked.html"), pageNumber(2));
  e2e::writeFile(at("secret.html"), pageNumber(3));
  ASSERT_EQ(::chmod(at("secret.html").c_str(), 0), 0);
  ASSERT_EQ(::mkdir(at("folder.html").c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo(at("pipe.html").c_str(), 0666), 0);
  ASSERT_EQ(::mkdir(at("fifos").c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo(at("fifos/only.html").c_str(), 0666), 0);
  ASSERT_EQ(::symlink("/dev/zero", at("zero.html").c_str()), 0);
  ASSERT_EQ(::symlink("loop.html", at("loop.html").c_str()), 0);
  ASSERT_EQ(::symlink("missing.html", at("dangling.html").c_str()), 0);
  e2e::writeFile(at("z.html"), pageNumber(4));
  // Held by this process with an exclusive lock, as another program would.
  const int holder = ::open(at("locked.html").c_str(), O_RDONLY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  const auto before = snapshot(folder());

  const Strings names = {"a.html",    "locked.html", "secret.html",   "folder.html",
                         "pipe.html", "pipe*",       "fifos/",        "zero.html",
                         "loop.html", "dangling.html", "z.html"};
  // Unprivileged, since root could read a file that nobody may read. The FIFO
  // must never be opened: a blocked open would meet the time limit.
  const faults::Outcome outcome =
      faults::run(GetParam(), names, folder(),
                  {.unprivileged = true, .timeLimit = std::chrono::seconds(30)});
  ::close(holder);

  ASSERT_TRUE(outcome.finished) << "the run did not end: something blocked";
  EXPECT_EQ(outcome.exitCode, 1);
  // A file that is found but cannot be opened keeps its name in the report;
  // a name that matches no plain file is listed as its directory part.
  const Strings outputs = {"a.html.txt", "locked.html.txt", "secret.html.txt", ".txt", ".txt",
                           ".txt",       "fifos/.txt",      ".txt",            ".txt", ".txt",
                           "z.html.txt"};
  EXPECT_EQ(outcome.report, reportOf(2, outputs));
  // Named as given when nothing matched, else as found.
  EXPECT_EQ(outcome.errors,
            errorsOf(GetParam(), {{"locked.html", "Resource temporarily unavailable"},
                                  {"secret.html", "Permission denied"},
                                  {"folder.html", "Is a directory"},
                                  {"pipe.html", "not a regular file"},
                                  {"pipe*", "No such file or directory"},
                                  {"fifos/", "No such file or directory"},
                                  {"zero.html", "not a regular file"},
                                  {"loop.html", "Too many levels of symbolic links"},
                                  {"dangling.html", "No such file or directory"}}));
  EXPECT_EQ(e2e::readFile(at("a.html.txt")), stripped(pageNumber(1)));
  EXPECT_EQ(e2e::readFile(at("z.html.txt")), stripped(pageNumber(4)));
  auto after = snapshot(folder());
  after.erase("a.html.txt");
  after.erase("z.html.txt");
  EXPECT_EQ(after, before) << "no input changed and no other output written";
  EXPECT_EQ(e2e::namesIn(at("fifos")), Strings{"only.html"});
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, FaultsTest, ::testing::ValuesIn(programs()),
                         [](const auto& info) {
                           return std::string(info.param.name) == "unmarkify" ? "Full" : "Plain";
                         });

}  // namespace
