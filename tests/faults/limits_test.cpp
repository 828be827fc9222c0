// The limits of a batch: files of 2 GiB and more, names at and past 255 and
// 256 bytes, names that match nothing, the root folder as a name, and ten
// thousand files in one run with memory that stays flat.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "run.hpp"
#include "tests/e2e/scratch.hpp"

namespace {

using faults::Program;
using faults::Strings;
using faults::programs;
using faults::reportOf;
using faults::snapshot;

const std::string kPage = "<p>Fish &amp; chips</p>\r\n";

class LimitsTest : public faults::ProgramTest {};

// Sparse files take no room. 2^32 + 5 bytes would read as 5 bytes where the
// length lost its high bits.
TEST_P(LimitsTest, FilesOf2GiBAndMoreAreListedNotReadAndNotCounted) {
  e2e::writeFile(at("a.html"), kPage);
  const std::int64_t sizes[] = {std::int64_t{1} << 31, (std::int64_t{1} << 32) + 5,
                                (std::int64_t{1} << 40) + 100};
  const Strings big = {"2gib.html", "4gib-and-5.html", "1tib.html"};
  for (std::size_t i = 0; i < big.size(); ++i) {
    e2e::writeFile(at(big[i]), "");
    ASSERT_EQ(::truncate(at(big[i]).c_str(), sizes[i]), 0) << big[i];
  }
  e2e::writeFile(at("z.html"), kPage);
  const auto before = snapshot(folder());

  const Strings names = {"a.html", big[0], big[1], big[2], "z.html"};
  const faults::Outcome outcome = faults::run(GetParam(), names, folder());

  ASSERT_TRUE(outcome.finished);
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(outcome.report,
            reportOf(2, {"a.html.txt", big[0] + ".txt", big[1] + ".txt", big[2] + ".txt", "z.html.txt"}));
  EXPECT_EQ(outcome.errors, faults::errorsOf(GetParam(), {{big[0], "file too large"},
                                                          {big[1], "file too large"},
                                                          {big[2], "file too large"}}));
  for (const std::string& name : big) EXPECT_FALSE(e2e::exists(at(name + ".txt"))) << name;
  EXPECT_EQ(e2e::readFile(at("z.html.txt")), stripped(kPage));
  auto after = snapshot(folder());
  after.erase("a.html.txt");
  after.erase("z.html.txt");
  EXPECT_EQ(after, before);
  // Nothing of the size of such a file was taken: a little over what the
  // program needs for itself (sanitizer builds need more).
  EXPECT_LT(outcome.peakKilobytes, 256L * 1024) << "kilobytes at the peak";
}

// The limits are the system's: a part of a name may hold up to 255 bytes, a
// whole path up to 4,095 (LongPaths). A file name of 252 bytes or more has an
// output name over 255 bytes, which cannot be written: it is listed and not
// counted, wherever it lies.
TEST_P(LimitsTest, NamesAtAndPastTheLimits) {
  ASSERT_EQ(::mkdir(at("sub").c_str(), 0755), 0);
  const std::string name251(251, 'a');
  const std::string name252(252, 'b');
  const std::string name255(255, 'c');
  const std::string sub252 = "sub/" + std::string(252, 'd');
  const std::string sub253 = "sub/" + std::string(253, 'e');
  for (const std::string& name : {name251, name252, name255, sub252, sub253}) {
    e2e::writeFile(at(name), kPage);
    ASSERT_TRUE(e2e::exists(at(name))) << name.size();
  }
  e2e::writeFile(at("z.html"), kPage);
  const auto before = snapshot(folder());
  const auto beforeSub = snapshot(at("sub"));

  const Strings names = {name251,          name252,           name255,     sub252,
                         sub253,           std::string(256, 'f'), std::string(300, 'g'),
                         "*.none",         "sub/??????.x",    "[abc]*",    "z.html"};
  const faults::Outcome outcome = faults::run(GetParam(), names, folder());

  ASSERT_TRUE(outcome.finished);
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(outcome.report,
            reportOf(2, {name251 + ".txt", name252 + ".txt", name255 + ".txt", sub252 + ".txt",
                         sub253 + ".txt", ".txt", ".txt", ".txt", "sub/.txt", ".txt", "z.html.txt"}));
  const std::string tooLong = "File name too long";
  const std::string noMatch = "No such file or directory";
  EXPECT_EQ(outcome.errors,
            faults::errorsOf(GetParam(), {{name252 + ".txt", tooLong},
                                          {name255 + ".txt", tooLong},
                                          {sub252 + ".txt", tooLong},
                                          {sub253 + ".txt", tooLong},
                                          {std::string(256, 'f'), tooLong},
                                          {std::string(300, 'g'), tooLong},
                                          {"*.none", noMatch},
                                          {"sub/??????.x", noMatch},
                                          {"[abc]*", noMatch}}));
  EXPECT_EQ(e2e::readFile(at(name251 + ".txt")), stripped(kPage)) << "an output name of 255 bytes";
  EXPECT_EQ(e2e::readFile(at("z.html.txt")), stripped(kPage));
  auto after = snapshot(folder());
  after.erase(name251 + ".txt");
  after.erase("z.html.txt");
  EXPECT_EQ(after, before);
  EXPECT_EQ(snapshot(at("sub")), beforeSub);
}

// The first plain file of the root folder, as the lookup sees it, or empty.
std::string firstPlainFileOfRoot() {
  DIR* listing = ::opendir("/");
  if (listing == nullptr) return {};
  std::string found;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    struct stat status {};
    if (name[0] != '.' && ::stat(("/" + name).c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
      found = name;
      break;
    }
  }
  ::closedir(listing);
  return found;
}

// "/" stands for the first plain file of the root folder. Unprivileged, so
// that its output cannot land in the root folder; the batch goes on after it.
TEST_P(LimitsTest, TheRootFolderAsAName) {
  e2e::writeFile(at("z.html"), kPage);
  const Strings rootBefore = e2e::namesIn("/");
  const std::string first = firstPlainFileOfRoot();

  const faults::Outcome outcome = faults::run(GetParam(), {"/", "z.html"}, folder(), {.unprivileged = true});

  ASSERT_TRUE(outcome.finished);
  const std::string rootLine = "/" + first + ".txt";
  // Whether the root's first file counts depends on whether nobody may read it.
  EXPECT_TRUE(outcome.report == reportOf(1, {rootLine, "z.html.txt"}) ||
              (!first.empty() && outcome.report == reportOf(2, {rootLine, "z.html.txt"})))
      << outcome.report;
  EXPECT_EQ(e2e::readFile(at("z.html.txt")), stripped(kPage));
  EXPECT_EQ(e2e::namesIn("/"), rootBefore) << "nothing written to the root folder";
}

// A file the program cannot hold (sparse: it reads as NUL bytes, which are
// text), and one it can hold but not strip beside itself (references whose
// UTF-8 values are longer than they are, so the text is laid out anew). Storage that
// cannot be had is a failure said: the file is not counted, its old output
// stays, and the batch goes on. unmarkify-plain strips in place and needs no
// second copy. Which allocation fails first is the engine's business; that
// the program ends normally and lists everything is not.
TEST_P(LimitsTest, MemoryThatRunsOut) {
  if (faults::sanitized()) GTEST_SKIP() << "a sanitizer's shadow memory does not fit an address space limit";
  constexpr std::size_t kMegabyte = 1 << 20;
  const bool inPlace = std::string(GetParam().name) == "unmarkify-plain";
  e2e::writeFile(at("a.html"), kPage);
  std::string tight;
  while (tight.size() < 100 * kMegabyte) tight += "&nGt;&nGt;&nGt;&nGt;";
  e2e::writeFile(at("tight.html"), tight);
  std::string().swap(tight);
  e2e::writeFile(at("tight.html.txt"), "old text");
  e2e::writeFile(at("too-big.html"), "");
  ASSERT_EQ(::truncate(at("too-big.html").c_str(), 300 * kMegabyte), 0);
  e2e::writeFile(at("z.html"), kPage);
  auto before = snapshot(folder());

  const Strings names = {"a.html", "tight.html", "too-big.html", "z.html"};
  const faults::Outcome outcome =
      faults::run(GetParam(), names, folder(), {.addressSpace = 200 * kMegabyte});

  ASSERT_TRUE(outcome.finished);
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(outcome.report, reportOf(inPlace ? 3 : 2, {"a.html.txt", "tight.html.txt",
                                                       "too-big.html.txt", "z.html.txt"}));
  std::vector<std::pair<std::string, std::string>> failures;
  if (!inPlace) failures.emplace_back("tight.html", "Cannot allocate memory");
  failures.emplace_back("too-big.html", "Cannot allocate memory");
  EXPECT_EQ(outcome.errors, faults::errorsOf(GetParam(), failures));
  if (!inPlace) {
    EXPECT_EQ(e2e::readFile(at("tight.html.txt")), "old text");
  }
  EXPECT_FALSE(e2e::exists(at("too-big.html.txt")));
  EXPECT_EQ(e2e::readFile(at("z.html.txt")), stripped(kPage));
  auto after = snapshot(folder());
  for (const char* output : {"a.html.txt", "z.html.txt"}) after.erase(output);
  if (inPlace) {
    after.erase("tight.html.txt");
    before.erase("tight.html.txt");
  }
  EXPECT_EQ(after, before) << "no input changed, no temporary file left";
}

// The filter under the same limit: a text it cannot strip is said, with
// status 1, and nothing is written.
TEST_P(LimitsTest, TheFilterSaysWhenMemoryRunsOut) {
  if (faults::sanitized()) GTEST_SKIP() << "a sanitizer's shadow memory does not fit an address space limit";
  if (std::string(GetParam().name) == "unmarkify-plain") GTEST_SKIP() << "strips in place";
  std::string tight;
  while (tight.size() < (std::size_t{100} << 20)) tight += "&nGt;&nGt;&nGt;&nGt;";
  e2e::writeFile(at("tight.html"), tight);
  std::string().swap(tight);
  const std::string command = "cd '" + folder() + "' && ulimit -v 204800 && '" + GetParam().path +
                              "' - < tight.html > out 2> err; echo $? > status";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(e2e::readFile(at("status")), "1\n");
  EXPECT_EQ(e2e::readFile(at("err")),
            faults::errorsOf(GetParam(), {{"standard input", "Cannot allocate memory"}}));
  EXPECT_EQ(e2e::readFile(at("out")), "");
}

// Different for every file. About 4 KB where memory is measured, so that
// memory kept per file would show; short in sanitizer builds, which do not
// measure it and are slow enough as it is.
std::string pageOf(int n) {
  const std::size_t size = faults::sanitized() ? 0 : 4000;
  std::string page = "<html><body><h1>Page " + std::to_string(n) + "</h1>";
  do {
    page += "<p>Fish &amp; chips, number " + std::to_string(n) + ".</p>\r\n";
  } while (page.size() < size);
  return page + "</body></html>";
}

std::string nameOf(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "p%05d.html", n);
  return name;
}

// Every file written and listed; the peak memory of a run of 10,000 files
// exceeds that of 1,000 files by little more than the longer name list and
// report, not by anything kept per file.
TEST_P(LimitsTest, TenThousandFilesInOneRun) {
  constexpr int kFiles = 10000;
  Strings names;
  for (int n = 0; n < kFiles; ++n) {
    names.push_back(nameOf(n));
    e2e::writeFile(at(names.back()), pageOf(n));
  }
  const faults::Outcome outcome = faults::run(GetParam(), names, folder());

  ASSERT_TRUE(outcome.finished);
  Strings outputs;
  for (const std::string& name : names) outputs.push_back(name + ".txt");
  EXPECT_EQ(outcome.report, reportOf(kFiles, outputs));
  int wrong = 0;
  for (int n = 0; n < kFiles; ++n) {
    if (e2e::readFile(at(outputs[n])) != stripped(pageOf(n)) && ++wrong <= 3) {
      ADD_FAILURE() << outputs[n] << " does not hold its page stripped";
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(e2e::namesIn(folder()).size(), 2u * kFiles) << "nothing besides inputs and outputs";

  if (faults::sanitized()) return;  // the sanitizer's quarantine keeps freed memory for a while
  const Strings firstThousand(names.begin(), names.begin() + 1000);
  const faults::Outcome thousand = faults::run(GetParam(), firstThousand, folder());
  ASSERT_TRUE(thousand.finished);
  // The name list, the report and their copies grow by a few hundred
  // kilobytes from 1,000 to 10,000 names; 8 MB leaves room for the allocator.
  EXPECT_LT(outcome.peakKilobytes - thousand.peakKilobytes, 8L * 1024)
      << "1,000 files: " << thousand.peakKilobytes << " KB at the peak, 10,000 files: "
      << outcome.peakKilobytes << " KB";
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, LimitsTest, ::testing::ValuesIn(programs()),
                         [](const auto& info) {
                           return std::string(info.param.name) == "unmarkify" ? "Full" : "Plain";
                         });

}  // namespace
