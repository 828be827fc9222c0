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

#include <csignal>
#include <cstdlib>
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
  const Strings names = {"a.html", "readonly.html", "held.html", "folder.html", "pipe.html",
                         "z.html"};
  for (std::size_t i = 0; i < names.size(); ++i) e2e::writeFile(at(names[i]), pageNumber(static_cast<int>(i)));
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
            errorsOf(GetParam(), {{"readonly.html.txt", "Permission denied"},
                                  {"held.html.txt", "Resource temporarily unavailable"},
                                  {"folder.html.txt", "Is a directory"},
                                  {"pipe.html.txt", "No such device or address"}}));
  EXPECT_EQ(e2e::readFile(at("a.html.txt")), stripped(pageNumber(0)));
  EXPECT_EQ(e2e::readFile(at("z.html.txt")), stripped(pageNumber(5)));
  EXPECT_EQ(e2e::readFile(at("folder.html.txt/inside")), "inside");

  auto after = snapshot(folder());
  before.erase("a.html.txt");
  before.erase("z.html.txt");
  after.erase("a.html.txt");
  after.erase("z.html.txt");
  EXPECT_EQ(after, before) << "no input, no unwritable output, nothing new besides the two outputs";
}

// A symbolic link where an output goes is replaced by the output: neither a
// device nor a file it leads to is written through it.
TEST_P(FaultsTest, ALinkAtAnOutputsNameIsReplacedAndItsTargetUntouched) {
  e2e::writeFile(at("full.html"), pageNumber(1));
  e2e::writeFile(at("page.html"), pageNumber(2));
  e2e::writeFile(at("target"), "target text");
  ASSERT_EQ(::symlink("/dev/full", at("full.html.txt").c_str()), 0);
  ASSERT_EQ(::symlink("target", at("page.html.txt").c_str()), 0);
  struct stat full {};
  ASSERT_EQ(::stat("/dev/full", &full), 0);

  const faults::Outcome outcome = faults::run(GetParam(), {"full.html", "page.html"}, folder());

  ASSERT_TRUE(outcome.finished);
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.report, reportOf(2, {"full.html.txt", "page.html.txt"}));
  for (const char* output : {"full.html.txt", "page.html.txt"}) {
    struct stat status {};
    ASSERT_EQ(::lstat(at(output).c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode)) << output;
  }
  EXPECT_EQ(e2e::readFile(at("full.html.txt")), stripped(pageNumber(1)));
  EXPECT_EQ(e2e::readFile(at("page.html.txt")), stripped(pageNumber(2)));
  EXPECT_EQ(e2e::readFile(at("target")), "target text");
  struct stat fullAfter {};
  ASSERT_EQ(::stat("/dev/full", &fullAfter), 0);
  EXPECT_TRUE(S_ISCHR(fullAfter.st_mode));
  EXPECT_EQ(fullAfter.st_rdev, full.st_rdev);
}

// A full disk: a small file system of the test's own, where the new text
// does not fit beside the page. The old output stays as it was, the
// temporary file goes, and the next page, which fits, is stripped.
TEST_P(FaultsTest, AFullDiskLeavesTheOldOutput) {
  if (!faults::runningAsRoot()) GTEST_SKIP() << "mounting a file system needs root";
  const std::string disk = at("disk");
  ASSERT_EQ(::mkdir(disk.c_str(), 0755), 0);
  ASSERT_EQ(std::system(("mount -t tmpfs -o size=256k tmpfs '" + disk + "'").c_str()), 0);
  const std::string big = "<p>" + std::string(150000, 'x') + "</p>";
  e2e::writeFile(disk + "/big.html", big);
  e2e::writeFile(disk + "/big.html.txt", "old text");
  e2e::writeFile(disk + "/z.html", pageNumber(1));
  const auto before = snapshot(disk);

  const faults::Outcome outcome = faults::run(GetParam(), {"big.html", "z.html"}, disk);

  auto after = snapshot(disk);
  const std::string zText = e2e::readFile(disk + "/z.html.txt");
  EXPECT_EQ(std::system(("umount '" + disk + "'").c_str()), 0);
  ASSERT_TRUE(outcome.finished);
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(outcome.report, reportOf(1, {"big.html.txt", "z.html.txt"}));
  EXPECT_EQ(outcome.errors, errorsOf(GetParam(), {{"big.html.txt", "No space left on device"}}));
  EXPECT_EQ(zText, stripped(pageNumber(1)));
  after.erase("z.html.txt");
  EXPECT_EQ(after, before) << "the old output as it was, and no temporary file";
}

// A write past the file size limit (RLIMIT_FSIZE) must not end the program
// by its signal in the middle of the batch: the write fails like any other,
// the old output stays as it was, the file is not counted, the batch goes on
// and the report comes.
TEST_P(FaultsTest, AnOutputPastTheFileSizeLimitEndsNothing) {
  constexpr std::size_t kLimit = 4096;
  const std::string big = "<p>" + std::string(3 * kLimit, 'x') + "</p>";
  e2e::writeFile(at("big.html"), big);
  e2e::writeFile(at("big.html.txt"), "old text");
  e2e::writeFile(at("z.html"), pageNumber(1));
  const auto before = snapshot(folder());

  const faults::Outcome outcome =
      faults::run(GetParam(), {"big.html", "z.html"}, folder(), {.fileSize = kLimit});

  ASSERT_TRUE(outcome.finished) << "the program was ended by a signal";
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(outcome.report, reportOf(1, {"big.html.txt", "z.html.txt"}));
  EXPECT_EQ(outcome.errors, errorsOf(GetParam(), {{"big.html.txt", "File too large"}}));
  EXPECT_EQ(e2e::readFile(at("z.html.txt")), stripped(pageNumber(1)));
  auto after = snapshot(folder());
  after.erase("z.html.txt");
  EXPECT_EQ(after, before) << "the old output as it was, and no temporary file";
}

// Interrupted, terminated or hung up while it writes a large output, the
// program removes its temporary file and ends by that signal; the old output
// is as it was. SIGKILL cannot be caught: it may leave the temporary file,
// but the output is whole, old or new. On a busy machine the signal may come
// only once the program has finished: then the new output is whole, and the
// run is tried again, a few times, until a signal lands during the write.
TEST_P(FaultsTest, ASignalInTheMiddleOfAWriteLeavesTheOldOutput) {
  const std::string big = "<p>" + std::string(std::size_t{64} << 20, 'x') + "</p>";
  e2e::writeFile(at("big.html"), big);
  const std::string text = stripped(big);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
    bool landed = false;
    for (int attempt = 0; attempt < 5 && !landed; ++attempt) {
      e2e::writeFile(at("big.html.txt"), "old text");
      const auto before = snapshot(folder());
      const faults::Outcome outcome =
          faults::run(GetParam(), {"big.html"}, folder(), {.signalWhileWriting = signal});
      landed = outcome.signal == signal;
      const std::string output = e2e::readFile(at("big.html.txt"));
      if (!landed) {
        EXPECT_TRUE(outcome.finished) << "signal " << signal;
        EXPECT_EQ(output.size(), text.size()) << "signal " << signal;
        EXPECT_TRUE(output == text) << "signal " << signal;
      } else if (signal != SIGKILL) {
        EXPECT_EQ(snapshot(folder()), before) << "signal " << signal;
      } else {
        EXPECT_TRUE(output == "old text" || output == text) << output.size() << " bytes";
      }
      for (const std::string& name : e2e::namesIn(folder())) {
        if (faults::isTemporary(name)) {
          EXPECT_EQ(signal, SIGKILL) << "a temporary file left by signal " << signal;
          ::unlink(at(name).c_str());
        }
      }
    }
    EXPECT_TRUE(landed) << "signal " << signal << " never came during a write";
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, FaultsTest, ::testing::ValuesIn(programs()),
                         [](const auto& info) {
                           return std::string(info.param.name) == "unmarkify" ? "Full" : "Plain";
                         });

}  // namespace
